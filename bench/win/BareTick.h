#pragma once

// The platform calls that one tick of the feed watcher makes when the feed has
// not changed, in the same order and with the same branches, and nothing
// else: the yardstick the real tick is timed against.

#include <windows.h>

namespace zandor::bench {

struct BareWindows {
  HWND main = nullptr;  // the walk over the top-level windows starts here
  HWND overlay = nullptr;
  HWND table = nullptr;  // the whole table: in front of it the overlay shows too
  HWND game = nullptr;   // the walk stops here
};

// Returns how many top-level windows the walk passed before the game. A tick
// that finds the feed changed reads its four lines again: `passes` 2.
int BareTick(const BareWindows& windows, int passes = 1);

}  // namespace zandor::bench
