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
  // The code page through which the wide profile functions take the
  // program's bytes: 0, the ANSI one, keeps them as the 8-bit functions do;
  // 1251 where the ANSI code page is UTF-8, which cannot carry them.
  unsigned valueCodePage = 0;
};

inline constexpr unsigned kValuesAsText = 1251;

// The 8-bit file functions take paths shorter than this (MAX_PATH).
inline constexpr size_t kMaxAnsiPath = 260;

struct SystemNames {
  // The text in the ANSI code page, or nothing when it cannot be spelled exactly.
  std::function<std::optional<std::string>(const std::wstring&)> ansi;
  // GetShortPathNameW: writes the short form of `path` and returns its length
  // when `size` characters hold it with its terminating zero; otherwise
  // writes nothing and returns the size it needs. 0: there is no short form.
  std::function<size_t(const std::wstring& path, wchar_t* buffer, size_t size)> shortPath;
  // The ANSI code page is UTF-8 ("Use Unicode UTF-8 for worldwide language support").
  bool ansiIsUtf8 = false;
};

// key.ini in `folder` (which ends in a separator): its ANSI name when it has
// one, else the one through the folder's short name, else none. Under a
// UTF-8 ANSI code page none: the wide functions take the file, and the
// values go through code page 1251 (the file then holds their UTF-8 text).
SettingsLocation LocateSettings(const std::wstring& folder, const SystemNames& system);

}  // namespace zandor
