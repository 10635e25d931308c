#pragma once

#include <windows.h>

#include <string_view>

namespace zandor::win {

// Puts the text on the clipboard as Unicode text. Throws std::runtime_error
// when the clipboard stays taken by another program.
void CopyToClipboard(HWND owner, std::wstring_view text);

}  // namespace zandor::win
