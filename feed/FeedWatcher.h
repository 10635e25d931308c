#pragma once

// The feed watcher: reads the game's four feed lines on every tick and hands
// each new one, newest first, to the count. A changed read is confirmed by
// another one shortly after before anything is handed over (FeedChange.h).

#include <windows.h>

#include <array>

#include "FeedChange.h"
#include "FeedTexts.h"
#include "count/Count.h"

namespace zandor {

// How often the feed is read while the statistics are shown.
inline constexpr unsigned kFeedTickMs = 100;
// After a tick that read a changed feed, the confirming read: longer than the
// game takes between two of its line writes, and short enough that a steady
// stream's new line is confirmed before the next one overwrites it.
inline constexpr unsigned kFeedConfirmMs = 40;

class FeedWatcher : public CountView {
 public:
  explicit FeedWatcher(Count& count) : count_(count) { count.AddView(*this); }
  FeedWatcher(const FeedWatcher&) = delete;
  FeedWatcher& operator=(const FeedWatcher&) = delete;

  // One tick: finds the game among the windows from `top` down (the top of
  // the window order), reads the feed and hands the settled new lines over.
  // True when the feed changed: Confirm should read it again shortly.
  bool Tick(HWND top);
  // The read that confirms a changed one; true when the feed changed again
  // and another should follow.
  bool Confirm(HWND top);
  // The statistics went off: a changed read waits no longer.
  void DropChange() { settler_.Forget(); }

  // Finds the game among the windows from `top` down, and its four line
  // windows; true when all were found.
  bool Locate(HWND top);
  // The game window the last search found, or null.
  HWND Game() const { return game_; }
  // The lines of the last change, top first.
  const RememberedTexts& Remembered() const { return remembered_; }

 private:
  // A count began: the lines still shown count again once they are read.
  void CountBegan() override { remembered_[0].clear(); }
  void CountChanged(const CatchTable&) override {}

  bool Read();

  Count& count_;
  FeedSettler settler_;
  HWND game_ = nullptr;
  std::array<HWND, 4> lineWindows_{};  // index 0: the top line
  RememberedTexts remembered_;         // the lines of the last change
};

}  // namespace zandor
