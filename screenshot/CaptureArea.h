#pragma once

// Whether a window's rectangle has anything on the screen to copy. No
// Windows header, so it is tested natively too.

namespace zandor {

// Screen pixels, with the edges of a RECT: right and bottom lie outside.
struct ScreenArea {
  long left = 0, top = 0, right = 0, bottom = 0;
};

// True when `window` is not empty and overlaps `screen` (the virtual screen,
// all monitors). A minimised window lies at -32000, -32000, off every monitor.
bool ShowsOnScreen(const ScreenArea& window, const ScreenArea& screen);

}  // namespace zandor
