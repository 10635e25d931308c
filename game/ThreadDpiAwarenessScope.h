#pragma once

// Another program's windows seen through a DPI awareness of our choice.

#include <windows.h>

namespace zandor {

// For its lifetime the calling thread has the given DPI awareness; the
// previous one comes back at the end.
// Asked by a DPI-unaware thread, Windows gives other programs' windows in
// 96-DPI pixels: a DPI-unaware game that it stretches to 150 % measures its
// design size, a game that scales itself is scaled back down, and points
// handed to ChildWindowFromPoint are mapped the same way. Asked by a
// per-monitor aware thread, it gives physical pixels; asked by a system-aware
// one, pixels of the system DPI, in which a system-aware game measures its
// own size on any monitor. (Our manifest makes the
// program per-monitor aware; Wine 8 ignores that, so the physical view sets
// the awareness too.)
class ThreadDpiAwarenessScope {
 public:
  explicit ThreadDpiAwarenessScope(DPI_AWARENESS_CONTEXT awareness) noexcept
      : previous_(SetThreadDpiAwarenessContext(awareness)) {}
  ~ThreadDpiAwarenessScope() {
    if (previous_) SetThreadDpiAwarenessContext(previous_);
  }
  ThreadDpiAwarenessScope(const ThreadDpiAwarenessScope&) = delete;
  ThreadDpiAwarenessScope& operator=(const ThreadDpiAwarenessScope&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_;
};

}  // namespace zandor
