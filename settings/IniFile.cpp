#include "IniFile.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "IniCodePage.h"
#include "IniInteger.h"
#include "win/Executable.h"
#include "win/LongPath.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// At most 2047 characters of a value are read.
constexpr DWORD kValueBuffer = 2048;

// key.ini is a few lines: a larger file is left to the profile functions.
constexpr LONGLONG kMostBytesTurned = 1 << 24;

// Without an ANSI name (no 8.3 names on the volume) the wide profile
// functions take the file. They write and read it in the ANSI code page, so
// the values convert through that code page, as the 8-bit functions do: the
// file holds the same bytes either way. Under a UTF-8 ANSI code page they
// convert through 1251, the program's own (SettingsLocation.h).
std::wstring Wide(const std::string& bytes, unsigned codePage) { return win::ToWide(bytes, codePage); }
std::string Bytes(const std::wstring& wide, unsigned codePage) { return win::FromWide(wide, codePage); }

bool ReadWhole(const std::wstring& path, std::string& bytes) {
  const win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kMostBytesTurned) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
         read == bytes.size();
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  const win::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file.get());
}

// Under a UTF-8 ANSI code page the profile functions read key.ini as UTF-8.
// A file written under another code page holds the program's code page 1251
// bytes, which are not: they would read every Cyrillic letter as a
// replacement character, and their next write would put those back into the
// whole file. So such a file is turned into UTF-8 once, before they touch it,
// and from then on they read and write it as they do everywhere. A reader of
// our own for code page 1251 files would copy the profile functions' rules
// and still leave the writes to them, spoiling the rest of the file; the whole
// file converted keeps every line (comments, sections we never read) and
// every byte (code page 1251 has a character for each).
// The text goes to a file beside, which then takes key.ini's place in one
// rename: a crash leaves one whole file or the other. When that cannot be
// done (a read-only folder), key.ini stays as it is and reads as before.
void TurnIntoUtf8(const std::wstring& path) {
  const std::wstring file = win::LongPath(path);
  std::string bytes;
  if (!ReadWhole(file, bytes)) return;
  const std::optional<std::string> text = IniTextAsUtf8(bytes);
  if (!text) return;
  // Another copy of the program may be doing the same: a name of its own.
  const std::wstring temporary = file + L"." + win::FromUtf8(std::to_string(GetCurrentProcessId())) + L".tmp";
  if (!WriteWhole(temporary, *text) ||
      !MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
  }
}

}  // namespace

TIniFile::TIniFile(SettingsLocation location) : location_(std::move(location)) {
  if (GetACP() == CP_UTF8) TurnIntoUtf8(location_.path);
}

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
