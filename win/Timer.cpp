/*
 * Ties a form's timer slot to a Windows timer of the same id.
 */
#include "Timer.h"

#include "Form.h"

namespace zandor::win {

Timer::Timer(Form& form, void* owner, Tick tick)
    : form_(form), owner_(owner), tick_(tick), id_(form.AddTimer(*this)) {}

Timer::~Timer() {
  // Stopped first, because a freed id may go to another timer.
  Stop();
  form_.RemoveTimer(id_);
}

void Timer::Start(UINT ms) { SetTimer(form_.Handle(), id_, ms, nullptr); }

void Timer::Stop() {
  if (form_.Handle()) KillTimer(form_.Handle(), id_);
}

}  // namespace zandor::win
