#pragma once

// Another program's windows seen through a DPI awareness of our choice.

#include <windows.h>

namespace zandor::win {

// For its lifetime the calling thread has the given DPI awareness; the
// previous one comes back at the end. Our own windows are per-monitor aware.
// Asked by a DPI-unaware thread, Windows gives other programs' windows in
// 96-DPI pixels: a DPI-unaware game that it stretches to 150 % measures its
// design size, a game that scales itself is scaled back down, and points
// handed to ChildWindowFromPoint are mapped the same way. Asked by a
// per-monitor aware thread, it gives physical pixels.
// Where the system lacks the function (before Windows 10 1607) the calls in
// the scope run as they are.
class DpiAwarenessScope {
 public:
  explicit DpiAwarenessScope(DPI_AWARENESS_CONTEXT awareness) noexcept;
  ~DpiAwarenessScope();
  DpiAwarenessScope(const DpiAwarenessScope&) = delete;
  DpiAwarenessScope& operator=(const DpiAwarenessScope&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace zandor::win
