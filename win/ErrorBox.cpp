#include "ErrorBox.h"

#include <string>

#include "WinText.h"

namespace zandor::win {

void ShowErrorBox(HWND owner, const std::exception& error) noexcept {
  try {
    std::wstring text = FromUtf8(error.what());
    if (text.empty() || text.back() != L'.') text += L'.';
    MessageBoxW(owner, text.c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONERROR);
  } catch (...) {
    // Out of memory while reporting: nothing sensible is left to show.
  }
}

void ShowMessage(HWND owner, const wchar_t* text) noexcept {
  MessageBoxW(owner, text, ApplicationTitle().c_str(), MB_OK);
}

}  // namespace zandor::win
