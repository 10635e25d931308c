#include "GamePixels.h"

namespace zandor::win {
namespace {

using SetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

SetThreadDpiAwarenessContextFn SetAwareness() {
  static const auto fn = reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  return fn;
}

}  // namespace

GamePixels::GamePixels() noexcept {
  if (const auto set = SetAwareness()) previous_ = set(DPI_AWARENESS_CONTEXT_UNAWARE);
}

GamePixels::~GamePixels() {
  if (previous_) SetAwareness()(previous_);
}

}  // namespace zandor::win
