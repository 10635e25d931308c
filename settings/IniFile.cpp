#include "IniFile.h"

#include <windows.h>

#include "IniInteger.h"
#include "win/Executable.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// At most 2047 characters of a value are read.
constexpr DWORD kValueBuffer = 2048;

// Without an ANSI name (no 8.3 names on the volume) the wide profile
// functions take the file. They write and read it in the ANSI code page, so
// the values convert through that code page, as the 8-bit functions do: the
// file holds the same bytes either way. Under a UTF-8 ANSI code page they
// convert through 1251, the program's own (SettingsLocation.h).
std::wstring Wide(const std::string& bytes, unsigned codePage) { return win::ToWide(bytes, codePage); }
std::string Bytes(const std::wstring& wide, unsigned codePage) { return win::FromWide(wide, codePage); }

}  // namespace

TIniFile::~TIniFile() {
  // Flushes the system's cached copy of the file.
  if (location_.ansiPath.empty()) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, location_.path.c_str());
  } else {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, location_.ansiPath.c_str());
  }
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const {
  return IniIntegerOr(ReadString(section, key, ""), fallback);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  if (location_.ansiPath.empty()) {
    std::wstring value(kValueBuffer, L'\0');
    const unsigned cp = location_.valueCodePage;
    value.resize(GetPrivateProfileStringW(Wide(section, cp).c_str(), Wide(key, cp).c_str(),
                                          Wide(fallback, cp).c_str(), value.data(), kValueBuffer,
                                          location_.path.c_str()));
    return Bytes(value, cp);
  }
  std::string value(kValueBuffer, '\0');
  value.resize(GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), value.data(),
                                        kValueBuffer, location_.ansiPath.c_str()));
  return value;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const unsigned cp = location_.valueCodePage;
  const BOOL written = location_.ansiPath.empty()
                           ? WritePrivateProfileStringW(Wide(section, cp).c_str(), Wide(key, cp).c_str(),
                                                        Wide(value, cp).c_str(), location_.path.c_str())
                           : WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                                        location_.ansiPath.c_str());
  if (!written) throw EIniFileException("Unable to write to " + win::ToUtf8(location_.path));
}

SystemNames WindowsNames() {
  return {
      [](const std::wstring& text) { return win::ToAnsiExactly(text); },
      [](const std::wstring& path, wchar_t* buffer, size_t size) -> size_t {
        return GetShortPathNameW(path.c_str(), buffer, static_cast<DWORD>(size));
      },
      GetACP() == CP_UTF8,
  };
}

SettingsLocation SettingsPath() { return LocateSettings(win::ExecutableFolder(), WindowsNames()); }

}  // namespace zandor
