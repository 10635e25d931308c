#include "FeedChange.h"

#include <algorithm>

namespace zandor {

int NewLineCount(const RememberedTexts& prev, const FeedTexts& now) {
  if (prev[0] == now[0] && prev[1] == now[1] && prev[2] == now[2]) return 0;
  for (int k = 1; k <= 3; ++k) {
    if (prev[0] == now[k]) return k;
  }
  return 4;
}

RememberedTexts AfterNewLines(const RememberedTexts& prev, const FeedTexts& now, int newLines) {
  RememberedTexts after;
  for (int k = 0; k < 3; ++k) after[k] = k < newLines ? now[k] : prev[k - newLines];
  return after;
}

std::vector<std::string> FeedSettler::Read(RememberedTexts& prev, const FeedTexts& now) {
  const int newLines = NewLineCount(prev, now);
  if (newLines == 0) {
    pending_.reset();
    return {};
  }
  if (pending_) {
    const FeedTexts& was = *pending_;
    if (was[0] != prev[0] && now[0] != was[0]) {
      // Its new top line has been overwritten or pushed down by a newer one:
      // it counts, with the lines above the old top line unless that read
      // fell within the game's writing (more than three, or a line twice).
      int handed = NewLineCount(prev, was);
      for (int k = 0; k < handed && handed < 4; ++k) {
        if (was[k] == was[k + 1]) handed = 4;
      }
      if (handed == 4) handed = 1;
      std::vector<std::string> lines(was.begin(), was.begin() + handed);
      prev = AfterNewLines(prev, was, handed);
      pending_.reset();
      if (NewLineCount(prev, now) != 0) pending_ = now;
      return lines;
    }
    // The new lines and the old top line below them.
    const int shown = std::min(newLines + 1, 4);
    if (std::equal(now.begin(), now.begin() + shown, was.begin())) {
      pending_.reset();
      prev = AfterNewLines(prev, now, newLines);
      return {now.begin(), now.begin() + newLines};
    }
  }
  pending_ = now;
  return {};
}

}  // namespace zandor
