#pragma once

// A timer of a form's window whose ticks call its owner's handler on the
// window's thread. The form hands out the ids, so no two owners share one.

#include <windows.h>

#include <functional>

namespace zandor::win {

class Form;

class Timer {
 public:
  // The form outlives the timer; its window need not exist yet.
  Timer(Form& form, std::function<void()> tick);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // The next tick `ms` from now, then every `ms` until Stop.
  void Start(UINT ms);
  void Stop();

 private:
  Form& form_;
  UINT_PTR id_;
};

}  // namespace zandor::win
