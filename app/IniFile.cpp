/*
 * Reads and writes one settings file through the system's profile functions, with integers carried
 * as decimal text over the string calls.
 */
#include "IniFile.h"

#include <windows.h>

#include "IniInteger.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// At most 2047 characters of a value are read.
constexpr DWORD kValueBuffer = 2048;

}  // namespace

TIniFile::~TIniFile() {
  // Flushes the system's cached copy of the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
}

// The fallback goes to IniIntegerOr, not to the profile call, so a missing key and text it rejects
// are settled in one place.
int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const {
  return IniIntegerOr(ReadString(section, key, ""), fallback);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  std::string value(kValueBuffer, '\0');
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), value.data(),
                                                kValueBuffer, path_.c_str());
  // The returned length leaves out the terminating null, so this cuts the buffer down to the value
  // itself.
  value.resize(length);
  return value;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str())) {
    throw EIniFileException("Unable to write to " + win::ToUtf8(win::ToWide(path_, CP_ACP)));
  }
}

std::string SettingsPath() {
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
  // Keeps the last separator: "C:\Games\Zandor.exe" becomes "C:\Games\". With no separator, npos +
  // 1 wraps to 0 and the path is emptied.
  path.resize(path.find_last_of("\\:") + 1);
  return path + "key.ini";
}

}  // namespace zandor
