#pragma once

// The settings object over the system's profile functions. Each use opens it
// for one run of reads or writes; closing asks the system to flush the file.
// Values are 8-bit text, the bytes the program holds (code page 1251). The
// profile functions are called in their 8-bit form, so that the file holds
// those bytes unchanged; they need a name of the file in the ANSI code page.
// Under a UTF-8 ANSI code page the file holds the values' UTF-8 text; a file
// written under another one is turned into UTF-8 when opened (IniCodePage.h).

#include <cstdint>
#include <stdexcept>
#include <string>

#include "settings/SettingsLocation.h"

namespace zandor {

class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
 public:
  explicit TIniFile(SettingsLocation location);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Throw EIniFileException ("Unable to write to <path>") when the system refuses.
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  const std::wstring& Path() const { return location_.path; }

 private:
  SettingsLocation location_;
};

// The executable's folder followed by "key.ini". In the ANSI code page that
// folder may have no name (a letter the code page lacks, a path too long for
// the 8-bit functions): its short name stands in then.
SettingsLocation SettingsPath();

// What Windows says of names: the ANSI spelling and GetShortPathNameW.
SystemNames WindowsNames();

}  // namespace zandor
