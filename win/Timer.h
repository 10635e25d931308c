#pragma once

// A timer of a form's window whose ticks call its owner's handler on the
// window's thread. The form hands out the ids, so no two owners share one.

#include <windows.h>

namespace zandor::win {

class Form;

class Timer {
 public:
  using Tick = void (*)(void* owner);

  // The form outlives the timer; its window need not exist yet. `tick` is
  // called with `owner`: a lambda without captures, such as
  // [](void* w) { static_cast<MainWindow*>(w)->OnFeedTimer(); }.
  Timer(Form& form, void* owner, Tick tick);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // The next tick `ms` from now, then every `ms` until Stop.
  void Start(UINT ms);
  void Stop();

 private:
  friend class Form;

  Form& form_;
  void* owner_;
  Tick tick_;
  UINT_PTR id_;
};

}  // namespace zandor::win
