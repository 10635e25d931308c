#pragma once

// How many lines of the game's four-line feed are new since the last change.
// A new line enters at the top and pushes the others down, so the old top
// line, found further down, tells how many arrived.

#include <array>
#include <optional>
#include <string>

namespace zandor {

using FeedTexts = std::array<std::string, 4>;  // index 0: the top, newest line
using RememberedTexts = std::array<std::string, 3>;

// 0 when the top three lines are as remembered; otherwise 1 to 3 when the old
// top line now stands at that index, and 4 when it is not among them.
int NewLineCount(const RememberedTexts& prev, const FeedTexts& now);

// The game writes its four feed lines one after another, so a read can fall
// between two writes and see a feed half old, half new. A change counts once
// the same four texts are read twice in a row.
class FeedSettler {
 public:
  // True when `now` is what the read before gave.
  bool Settled(const FeedTexts& now);
  // The feed is as remembered: nothing is changing.
  void Forget() { pending_.reset(); }

 private:
  std::optional<FeedTexts> pending_;
};

}  // namespace zandor
