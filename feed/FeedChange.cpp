#include "FeedChange.h"

#include <algorithm>

namespace zandor {
namespace {

// The lines counted last, more than all game windows on a desktop show.
constexpr size_t kCountedKept = 64;

// How many lines from the top both reads show alike.
int SameFromTop(const FeedTexts& a, const FeedTexts& b) {
  int k = 0;
  while (k < 4 && a[k] == b[k]) ++k;
  return k;
}

// The read's top line is the one counted last and the lines under it are not
// as remembered: the game is writing the next line from the bottom up, or the
// remembered lines under the top were never shown together. Nothing above the
// top line is new. (Right after a clear the top is no line counted.)
bool TopCounted(const RememberedTexts& prev, const FeedTexts& now, int newLines) {
  return newLines == 4 && !prev[0].empty() && now[0] == prev[0];
}

// A read taken while the game writes from the bottom up shows one line twice,
// one under the other: the lines as they stand, each once.
std::vector<std::string> Distinct(const FeedTexts& read) {
  std::vector<std::string> lines{read[0]};
  for (int k = 1; k < 4; ++k) {
    if (read[k] != read[k - 1]) lines.push_back(read[k]);
  }
  return lines;
}

RememberedTexts TopThree(const FeedTexts& read) { return {read[0], read[1], read[2]}; }

}  // namespace

int NewLineCount(const RememberedTexts& prev, const FeedTexts& now) {
  if (prev[0] == now[0] && prev[1] == now[1] && prev[2] == now[2]) return 0;
  for (int k = 1; k <= 3; ++k) {
    if (prev[0] == now[k]) return k;
  }
  return 4;
}

std::vector<std::string> FeedSettler::Read(RememberedTexts& prev, const FeedTexts& now, uintptr_t window,
                                           ReadTime at) {
  if (prev != left_) {
    // The count started afresh: the lines it counts again are not to be
    // counted by a read made before.
    pending_.reset();
    counted_.clear();
  }
  if (window != window_) {
    // Another game window, or the game's window made anew: a read of one
    // confirms nothing of the other, and its lines may have been counted from
    // the other, so until it hands over a line of its own, none counted
    // lately counts again.
    pending_.reset();
    window_ = window;
    rejoined_ = true;
  }
  std::vector<std::string> lines = Settle(prev, now, at);
  if (rejoined_ && !lines.empty()) {
    std::erase_if(lines, [&](const std::string& line) {
      return std::find(counted_.begin(), counted_.end(), line) != counted_.end();
    });
    rejoined_ = false;
  }
  counted_.insert(counted_.end(), lines.rbegin(), lines.rend());
  if (counted_.size() > kCountedKept) counted_.erase(counted_.begin(), counted_.end() - kCountedKept);
  left_ = prev;
  return lines;
}

std::vector<std::string> FeedSettler::Settle(RememberedTexts& prev, const FeedTexts& now, ReadTime at) {
  if (NewLineCount(prev, now) == 0) {
    pending_.reset();
    return {};
  }
  if (!pending_) {
    pending_ = Pending{now, at.endedMicros};
    return {};
  }
  const Pending was = *pending_;
  const int wasNew = NewLineCount(prev, was.lines);
  const bool wasTopCounted = TopCounted(prev, was.lines, wasNew);
  // Down to the old top line; all four when it is not among them.
  const int needed = wasTopCounted ? 4 : std::min(wasNew + 1, 4);
  const int same = SameFromTop(was.lines, now);

  // Timed from the end of the earlier read to the start of this one: a write
  // that was due after any line the earlier read saw has been made by now.
  if (same >= needed && at.beganMicros - was.endedMicros >= kSettleMicros) {
    // Down to the old top line the lines stood still since the earlier read;
    // the latest read shows best how the lines under them stand.
    pending_.reset();
    prev = TopThree(now);
    if (wasTopCounted) return {};
    return {was.lines.begin(), was.lines.begin() + wasNew};
  }

  if (now[0] != was.lines[0] && was.lines[0] != prev[0]) {
    // The changed read's top line was pushed down or overwritten before a read
    // could confirm it: a catch of its own, with the lines between it and the
    // old top line. Without the old top line in sight, lines under the top
    // may be older than it (the game writing from the top down).
    const std::vector<std::string> shown = Distinct(was.lines);
    const auto oldTop = std::find(shown.begin() + 1, shown.end(), prev[0]);
    std::vector<std::string> lines(shown.begin(), oldTop == shown.end() ? shown.begin() + 1 : oldTop);
    prev = TopThree(was.lines);
    pending_.reset();
    if (NewLineCount(prev, now) != 0) pending_ = Pending{now, at.endedMicros};
    return lines;
  }

  // Not confirmed yet: the earlier read stays while this one shows what it does.
  if (same < needed) pending_ = Pending{now, at.endedMicros};
  return {};
}

}  // namespace zandor
