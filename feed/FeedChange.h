#pragma once

// How many lines of the game's four-line feed are new since the last change.
// A new line enters at the top and pushes the others down, so the old top
// line, found further down, tells how many arrived.

#include <optional>
#include <string>
#include <vector>

#include "state/FeedTexts.h"

namespace zandor {

// 0 when the top three lines are as remembered; otherwise 1 to 3 when the old
// top line now stands at that index, and 4 when it is not among them.
int NewLineCount(const RememberedTexts& prev, const FeedTexts& now);

// The top three lines once the game has written all of `now`, whose top
// `newLines` lines are new: those above the remembered ones. A read halfway
// through the game's writing may still show old lines below them.
RememberedTexts AfterNewLines(const RememberedTexts& prev, const FeedTexts& now, int newLines);

// The game writes its four feed lines one after another, so a read can fall
// between two writes and see a feed half old, half new. A changed read counts
// once a second read, made later than the game's writes are apart, shows the
// same new lines above the old top line (the old lines below may still be
// moving down).
//
// A new top line is always one of the game's new lines, whichever order it
// writes them in: one that a newer line replaces on top before a read could
// confirm it counts all the same.
class FeedSettler {
 public:
  // The lines of the read `now` to hand over, newest first; `prev` then holds
  // the top three as they will stand.
  std::vector<std::string> Read(RememberedTexts& prev, const FeedTexts& now);
  // A changed read waits for the read that confirms it.
  bool Confirming() const { return pending_.has_value(); }
  void Forget() { pending_.reset(); }

 private:
  std::optional<FeedTexts> pending_;
};

}  // namespace zandor
