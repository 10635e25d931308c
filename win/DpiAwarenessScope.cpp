/*
 * Switches the calling thread's DPI awareness on construction and back on destruction, so a scope
 * must end on the thread that began it.
 */
#include "DpiAwarenessScope.h"

namespace zandor::win {
namespace {

using SetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

SetThreadDpiAwarenessContextFn SetAwareness() {
  static const auto fn = reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  return fn;
}

}  // namespace

DpiAwarenessScope::DpiAwarenessScope(DPI_AWARENESS_CONTEXT awareness) noexcept {
  if (const auto set = SetAwareness()) previous_ = set(awareness);
}

DpiAwarenessScope::~DpiAwarenessScope() {
  // previous_ stays null where the function is missing, which also prevents a call through a null
  // pointer.
  if (previous_) SetAwareness()(previous_);
}

}  // namespace zandor::win
