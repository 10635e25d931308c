#pragma once

// Text at the boundary between the core's code page 1251 strings, UTF-8
// messages and the wide user interface.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace zandor::win {

inline constexpr UINT kCp1251 = 1251;

std::wstring ToWide(std::string_view text, UINT codePage);
std::string FromWide(std::wstring_view text, UINT codePage);

inline std::wstring FromCp1251(std::string_view text) { return ToWide(text, kCp1251); }
inline std::string ToCp1251(std::wstring_view text) { return FromWide(text, kCp1251); }
inline std::wstring FromUtf8(std::string_view text) { return ToWide(text, CP_UTF8); }
inline std::string ToUtf8(std::wstring_view text) { return FromWide(text, CP_UTF8); }

// The text in the ANSI code page, or nothing when a character has no exact
// equivalent there (no best-fit letters, no '?').
std::optional<std::string> ToAnsiExactly(std::wstring_view text);

std::wstring WindowText(HWND hwnd);

// The application's title: the executable's name up to its first full stop,
// the first letter kept and the rest lower-cased ("Zandor" for ZANDOR.EXE).
const std::wstring& ApplicationTitle();

}  // namespace zandor::win
