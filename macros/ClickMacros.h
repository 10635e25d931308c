#pragma once

// The click macros: on the input-hook library's notification a point of the
// game's click target is recorded into key.ini, per game window title, or a
// stored point is clicked by posting a left button down and up to the game.

#include <windows.h>

#include <cstdint>
#include <deque>

#include "ClickPoint.h"
#include "win/Form.h"
#include "win/Timer.h"

namespace zandor {

// Records and replays on the notifications of the input-hook library
// (tapline/HookMessages.h) that reach the main window.
class ClickMacros {
 public:
  // `main` is the window the notifications reach; `screenshotBusy` holds
  // while a capture is under way, and no click is replayed then.
  ClickMacros(win::Form& main, const bool& screenshotBusy);

  // Records the screen position in lParam, or replays the slot in lParam
  // 100 ms later.
  void OnHookNotify(WPARAM wParam, LPARAM lParam);
  // Closing: no replay that is still due is made.
  void Stop();

 private:
  void OnReplayDue();

  HWND Main() const { return main_.Handle(); }

  win::Form& main_;
  const bool& screenshotBusy_;
  // Slots whose replay is due, the next first: each waits 100 ms after the
  // one before, so the interface thread (and the feed's reads) never waits
  // for a click.
  std::deque<int32_t> due_;
  win::Timer replayTimer_;
};

}  // namespace zandor
