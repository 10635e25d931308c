#include "FeedChange.h"

namespace zandor {

int NewLineCount(const RememberedTexts& prev, const FeedTexts& now) {
  if (prev[0] == now[0] && prev[1] == now[1] && prev[2] == now[2]) return 0;
  for (int k = 1; k <= 3; ++k) {
    if (prev[0] == now[k]) return k;
  }
  return 4;
}

bool FeedSettler::Settled(const FeedTexts& now) {
  if (pending_ == now) return true;
  pending_ = now;
  return false;
}

}  // namespace zandor
