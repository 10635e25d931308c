#pragma once

// Another program's windows measured and pointed into in 96-DPI pixels.

#include <windows.h>

namespace zandor::win {

// For its lifetime the calling thread is DPI-unaware; the previous awareness
// comes back at the end. Our own windows are per-monitor aware and get
// physical pixels. Asked by an unaware thread, Windows gives other programs'
// windows in 96-DPI pixels instead: a DPI-unaware game that it stretches to
// 150 % measures its design size again, a game that scales itself is scaled
// back down, and points handed to ChildWindowFromPoint are mapped the same
// way. So a window of 880 pixels at 96 DPI is 880 wide here at any display
// scale. (Wine 8 does not stretch unaware windows, but maps between threads
// of different awareness as Windows does.)
// Where the system lacks the function (before Windows 10 1607) the calls in
// the scope run as they are.
class GamePixels {
 public:
  GamePixels() noexcept;
  ~GamePixels();
  GamePixels(const GamePixels&) = delete;
  GamePixels& operator=(const GamePixels&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace zandor::win
