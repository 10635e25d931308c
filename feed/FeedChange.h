#pragma once

// How many lines of the game's four-line feed are new since the last change.
// A new line enters at the top and pushes the others down, so the old top
// line, found further down, tells how many arrived.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/FeedTexts.h"

namespace zandor {

// 0 when the top three lines are as remembered; otherwise 1 to 3 when the old
// top line now stands at that index, and 4 when it is not among them.
int NewLineCount(const RememberedTexts& prev, const FeedTexts& now);

// When a read of the four lines began and when it ended, on a monotonic clock.
struct ReadTime {
  int64_t beganMicros = 0;
  int64_t endedMicros = 0;
};

struct FeedRead {
  FeedTexts lines;
  ReadTime at;
};

// The game writes its four feed lines one after another, top first or bottom
// first, so a read can fall between two writes and see a feed half old, half
// new: a line missing (top first) or a line twice (bottom first).
//
// A changed read counts once a second read, at least kSettleMicros later,
// shows the same lines down to the old top line: the game's writes of one
// change are less than that apart, so a read made in the middle of them would
// see the next one. If the top line moves on before that, the changed read's
// top line was a catch of its own: it counts, with the distinct lines between
// it and the old top line.
//
// The remembered top line is always the newest line counted, and only lines
// above it count, so a line never counts twice. An outside change to the
// remembered lines (the overlay's clear) starts the count afresh; another
// game window goes on from them, without counting again a line counted lately.
class FeedSettler {
 public:
  static constexpr int64_t kSettleMicros = 40'000;

  // The lines of `now`, read from game window `window` at `at`, to hand
  // over, newest first; `prev` then holds the top three as they will stand.
  std::vector<std::string> Read(RememberedTexts& prev, const FeedTexts& now, uintptr_t window, ReadTime at);
  // A changed read waits for the read that confirms it.
  bool Confirming() const { return pending_.has_value(); }
  // The feed went out of sight (the statistics off, the game gone): a changed
  // read waits no longer.
  void Forget() { pending_.reset(); }

 private:
  struct Pending {
    FeedTexts lines;
    int64_t endedMicros;  // its lines stood so at least until then
  };

  std::vector<std::string> Settle(RememberedTexts& prev, const FeedTexts& now, ReadTime at);

  std::optional<Pending> pending_;
  uintptr_t window_ = 0;
  // `prev` as the last read left it: anything else means the count started
  // afresh in between.
  RememberedTexts left_;
  // The lines counted lately in this count, the newest last, and whether the
  // window changed since the last hand-over.
  std::vector<std::string> counted_;
  bool rejoined_ = false;
};

}  // namespace zandor
