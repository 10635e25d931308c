#include "settings/SettingsLocation.h"

namespace zandor {
namespace {

constexpr wchar_t kName[] = L"key.ini";

std::string AnsiName(const std::wstring& path, const SystemNames& system) {
  if (path.size() >= kMaxAnsiPath) return {};
  return system.ansi(path).value_or("");
}

// A short name may be longer than the name ("XXXX~1" for one letter), so the
// size is asked first; asked again if the folder changed in between.
std::wstring ShortName(const std::wstring& path, const SystemNames& system) {
  std::wstring name;
  size_t length = system.shortPath(path, name.data(), 0);
  while (length > name.size()) {
    name.resize(length);
    length = system.shortPath(path, name.data(), name.size());
  }
  name.resize(length);
  return name;
}

}  // namespace

SettingsLocation LocateSettings(const std::wstring& folder, const SystemNames& system) {
  // The 8-bit functions would read the program's bytes as UTF-8: every
  // Cyrillic letter a replacement character.
  if (system.ansiIsUtf8) return {folder + kName, "", kValuesAsText};
  SettingsLocation location{folder + kName, AnsiName(folder + kName, system)};
  if (location.ansiPath.empty()) {
    const std::wstring shortFolder = ShortName(folder, system);
    if (!shortFolder.empty()) location.ansiPath = AnsiName(shortFolder + kName, system);
  }
  return location;
}

}  // namespace zandor
