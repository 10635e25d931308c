#pragma once

// Where key.ini is and in which form the profile functions take its name.
// The system's answers come in as functions, so the choice reads and tests
// without Windows.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zandor {

struct SettingsLocation {
  std::wstring path;     // the real path, also for messages
  std::string ansiPath;  // the same file in the ANSI code page; empty when it has no such name
};

// The 8-bit file functions take paths shorter than this (MAX_PATH).
inline constexpr size_t kMaxAnsiPath = 260;

struct SystemNames {
  // The text in the ANSI code page, or nothing when it cannot be spelled exactly.
  std::function<std::optional<std::string>(const std::wstring&)> ansi;
  // GetShortPathNameW: writes the short form of `path` and returns its length
  // when `size` characters hold it with its terminating zero; otherwise
  // writes nothing and returns the size it needs. 0: there is no short form.
  std::function<size_t(const std::wstring& path, wchar_t* buffer, size_t size)> shortPath;
};

// key.ini in `folder` (which ends in a separator): its ANSI name when it has
// one, else the one through the folder's short name, else none.
SettingsLocation LocateSettings(const std::wstring& folder, const SystemNames& system);

}  // namespace zandor
