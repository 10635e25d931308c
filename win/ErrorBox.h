#pragma once

#include <windows.h>

#include <exception>

namespace zandor::win {

// The standard box for an error that left a handler: the application title
// as caption, the error icon, OK, and the message ending in a full stop.
// Exception messages are UTF-8.
void ShowErrorBox(HWND owner, const std::exception& error) noexcept;

// A plain message box: the application title as caption, OK, no icon.
void ShowMessage(HWND owner, const wchar_t* text) noexcept;

}  // namespace zandor::win
