#pragma once

// The settings object over the system's profile functions. Each use opens it
// for one run of reads or writes; closing asks the system to flush the file.
// Values are 8-bit text, the bytes the program holds (code page 1251).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zandor {

class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

  // Throw EIniFileException ("Unable to write to <path>") when the system refuses.
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The executable's folder followed by "key.ini", in the ANSI code page.
std::string SettingsPath();

}  // namespace zandor
