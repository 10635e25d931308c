// key.ini where the folder has no short name (a volume without 8.3 names):
// the wide profile functions take it, through the real settings code.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "macros/ClickPoint.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// A fresh folder under the temporary folder, removed with its files.
class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = std::wstring(temp) + L"zandor-settings-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& folder : made_) {
      DeleteFileW((folder + L"key.ini").c_str());
      RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A folder within, ending in a separator.
  std::wstring Make(const std::wstring& name) {
    made_.push_back(path_ + name + L"\\");
    EXPECT_TRUE(CreateDirectoryW(made_.back().c_str(), nullptr));
    return made_.back();
  }

 private:
  std::wstring path_;
  std::vector<std::wstring> made_;
};

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// The program's bytes (code page 1251): a nickname, and the title of the
// game's window, under which a click point is kept.
const std::string kNick = win::ToCp1251(L"Крючок");
const std::string kTitle = win::ToCp1251(L"Русская Рыбалка");

TEST(SettingsWin, WithoutAShortNameTheFileHoldsTheBytesOfThe8BitFunctions) {
  if (const char* acp = std::getenv("ZANDOR_WIN_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  SystemNames noShortNames = WindowsNames();
  noShortNames.shortPath = [](const std::wstring&, wchar_t*, size_t) -> size_t { return 0; };
  const auto keys = KeysOfSlot(1);
  ASSERT_TRUE(keys);

  TempFolder temp;
  const SettingsLocation ansi = LocateSettings(temp.Make(L"plain"), WindowsNames());
  const SettingsLocation written = LocateSettings(temp.Make(L"文"), noShortNames);
  const SettingsLocation read = LocateSettings(temp.Make(L"文字"), noShortNames);
  ASSERT_FALSE(ansi.ansiPath.empty());
  ASSERT_TRUE(written.ansiPath.empty()) << "the wide functions take the file";
  ASSERT_TRUE(read.ansiPath.empty());

  for (const SettingsLocation& location : {ansi, written}) {
    TIniFile ini(location);
    ini.WriteString("Nick", "1", kNick);
    ini.WriteInteger(kTitle, keys->x, 120);
    ini.WriteInteger(kTitle, keys->y, -35);
  }
  const std::string bytes = ReadBytes(ansi.path);
  EXPECT_NE(bytes.find("1=" + kNick + "\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[" + kTitle + "]\r\n"), std::string::npos);
  EXPECT_EQ(ReadBytes(written.path), bytes);

  // What the 8-bit functions wrote, read back through the wide ones (a file
  // never opened in this process, so none of it is cached).
  WriteBytes(read.path, bytes);
  TIniFile ini(read);
  EXPECT_EQ(ini.ReadString("Nick", "1", ""), kNick);
  EXPECT_EQ(ini.ReadInteger(kTitle, keys->x, 0), 120);
  EXPECT_EQ(ini.ReadInteger(kTitle, keys->y, 0), -35);
}

// Whatever the ANSI code page (1251, 1252, or UTF-8, Windows' "Use Unicode
// UTF-8 for worldwide language support"), the nickname comes back as written
// and two titles keep two sections. Under UTF-8 the file holds their text in
// UTF-8, as the system's other programs read it.
TEST(SettingsWin, NicknameAndTitlesComeBackUnderAnyAnsiCodePage) {
  if (const char* acp = std::getenv("ZANDOR_WIN_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  const auto keys = KeysOfSlot(1);
  ASSERT_TRUE(keys);
  // Two titles that differ in one letter.
  const std::string title = win::ToCp1251(L"Рыбалка на озере");
  const std::string otherTitle = win::ToCp1251(L"Рыбалка на озеро");

  TempFolder temp;
  const SettingsLocation location = LocateSettings(temp.Make(L"plain"), WindowsNames());
  {
    TIniFile ini(location);
    ini.WriteString("Nick", "1", kNick);
    ini.WriteInteger(title, keys->x, 120);
    ini.WriteInteger(otherTitle, keys->x, 7);
  }
  TIniFile ini(location);
  EXPECT_EQ(ini.ReadString("Nick", "1", ""), kNick);
  EXPECT_EQ(ini.ReadInteger(title, keys->x, 0), 120);
  EXPECT_EQ(ini.ReadInteger(otherTitle, keys->x, 0), 7);
  if (GetACP() == CP_UTF8) {
    EXPECT_NE(ReadBytes(location.path).find(win::ToUtf8(L"[Nick]\r\n1=Крючок\r\n")), std::string::npos);
  } else {
    EXPECT_NE(ReadBytes(location.path).find("1=" + kNick + "\r\n"), std::string::npos);
  }
}

// A file written under code page 1251 (its Cyrillic bytes are not UTF-8)
// reads the same under any ANSI code page, and so does everything else in
// it after a write. Under UTF-8, which cannot carry those bytes, the file is
// turned into its UTF-8 text first, and a file in UTF-8 already reads the
// same and stays as it is; under any other code page its bytes stay as they are.
TEST(SettingsWin, FileOfCodePage1251ReadsTheSameUnderAnyAnsiCodePage) {
  if (const char* acp = std::getenv("ZANDOR_WIN_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  const bool utf8 = GetACP() == CP_UTF8;
  const auto first = KeysOfSlot(1);
  const auto second = KeysOfSlot(2);
  ASSERT_TRUE(first && second);
  // A comment and a section the program never reads, in Cyrillic too; `added`
  // is what a write of the second point adds.
  const std::string other = win::ToCp1251(L"Другая");
  auto file1251 = [&](const std::string& added) {
    return "; " + other + "\r\n[Nick]\r\n1=" + kNick + "\r\n[" + kTitle + "]\r\n" + first->x + "=120\r\n" +
           first->y + "=-35\r\n" + added + "[" + other + "]\r\n" + other + "=" + kNick + "\r\n";
  };
  auto fileUtf8 = [&](const std::string& added) { return win::ToUtf8(win::FromCp1251(file1251(added))); };
  const std::string added = second->x + "=7\r\n";

  TempFolder temp;
  for (const bool givenInUtf8 : {false, true}) {
    // Under a code page other than UTF-8 a file in UTF-8 is no file of ours.
    if (givenInUtf8 && !utf8) continue;
    SCOPED_TRACE(givenInUtf8 ? "given in UTF-8" : "given in code page 1251");
    const std::wstring folder = temp.Make(givenInUtf8 ? L"utf8" : L"cp1251");
    const SettingsLocation location = LocateSettings(folder, WindowsNames());
    WriteBytes(location.path, givenInUtf8 ? fileUtf8("") : file1251(""));
    auto expectValues = [&](const TIniFile& ini) {
      EXPECT_EQ(ini.ReadString("Nick", "1", ""), kNick);
      EXPECT_EQ(ini.ReadInteger(kTitle, first->x, 0), 120);
      EXPECT_EQ(ini.ReadInteger(kTitle, first->y, 0), -35);
      EXPECT_EQ(ini.ReadString(other, other, ""), kNick);
    };
    expectValues(TIniFile(location));
    EXPECT_EQ(ReadBytes(location.path), utf8 ? fileUtf8("") : file1251(""));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(folder)), {}), 1)
        << "key.ini alone: no file left beside";

    TIniFile(location).WriteInteger(kTitle, second->x, 7);
    EXPECT_EQ(ReadBytes(location.path), utf8 ? fileUtf8(added) : file1251(added));
    TIniFile again(location);
    expectValues(again);
    EXPECT_EQ(again.ReadInteger(kTitle, second->x, 0), 7);
  }
}

// Which names the ANSI code page spells exactly (for the 8-bit functions'
// path): under UTF-8 every one.
TEST(SettingsWin, AnsiSpellingIsExact) {
  const UINT acp = GetACP();
  EXPECT_EQ(win::ToAnsiExactly(L"Zandor"), std::optional<std::string>("Zandor"));
  EXPECT_EQ(win::ToAnsiExactly(L"Пётр").has_value(), acp == 1251 || acp == CP_UTF8);
  EXPECT_EQ(win::ToAnsiExactly(L"文"), acp == CP_UTF8 ? std::optional<std::string>("\xE6\x96\x87") : std::nullopt);
}

}  // namespace
}  // namespace zandor
