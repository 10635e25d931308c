#include "Timer.h"

#include "Form.h"

namespace zandor::win {

Timer::Timer(Form& form, std::function<void()> tick) : form_(form), id_(form.AddTimer(std::move(tick))) {}

Timer::~Timer() {
  Stop();
  form_.RemoveTimer(id_);
}

void Timer::Start(UINT ms) { SetTimer(form_.Handle(), id_, ms, nullptr); }

void Timer::Stop() {
  if (form_.Handle()) KillTimer(form_.Handle(), id_);
}

}  // namespace zandor::win
