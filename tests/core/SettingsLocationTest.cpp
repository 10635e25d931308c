#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zandor {
namespace {

// A system whose ANSI code page spells ASCII only and whose short names are
// `shortNames` (a folder missing there has none), answering as Windows does.
SystemNames FakeSystem(std::map<std::wstring, std::wstring> shortNames) {
  return {
      [](const std::wstring& text) -> std::optional<std::string> {
        std::string ansi;
        for (wchar_t c : text) {
          if (c >= 0x80) return std::nullopt;
          ansi += static_cast<char>(c);
        }
        return ansi;
      },
      [shortNames = std::move(shortNames)](const std::wstring& path, wchar_t* buffer, size_t size) -> size_t {
        const auto found = shortNames.find(path);
        if (found == shortNames.end()) return 0;
        const std::wstring& name = found->second;
        if (name.size() + 1 > size) return name.size() + 1;
        name.copy(buffer, name.size());
        buffer[name.size()] = L'\0';
        return name.size();
      },
  };
}

// "C:\" and a folder of `size` characters in all.
std::wstring FolderOfLength(size_t size) { return L"C:\\" + std::wstring(size - 4, L'a') + L"\\"; }

TEST(SettingsLocation, TakesTheAnsiNameThenTheShortNameThenTheWideFunctions) {
  struct Case {
    const char* what;
    std::wstring folder;
    std::optional<std::wstring> shortFolder;
    std::string ansiPath;  // empty: the wide functions take the file
  };
  const std::vector<Case> cases = {
      {"plain folder", L"C:\\Games\\Zandor\\", L"C:\\Games\\Zandor\\", "C:\\Games\\Zandor\\key.ini"},
      {"short name longer than the name", L"C:\\文\\", L"C:\\9B2E~1\\", "C:\\9B2E~1\\key.ini"},
      {"short names of several folders", L"D:\\Игры\\文字\\", L"D:\\0B21~1\\6587~1\\",
       "D:\\0B21~1\\6587~1\\key.ini"},
      {"no short name", L"D:\\Пётр\\", std::nullopt, ""},
      {"a short name the code page cannot spell", L"D:\\Пётр\\", L"D:\\Пётр\\", ""},
      {"path of 259 characters", FolderOfLength(252), L"C:\\AAAAAA~1\\",
       "C:\\" + std::string(248, 'a') + "\\key.ini"},
      {"path too long for the 8-bit functions", FolderOfLength(253), L"C:\\AAAAAA~1\\",
       "C:\\AAAAAA~1\\key.ini"},
      {"path too long and no short name", FolderOfLength(253), std::nullopt, ""},
      {"short name too long as well", FolderOfLength(300), FolderOfLength(260), ""},
  };
  for (const Case& c : cases) {
    std::map<std::wstring, std::wstring> shortNames;
    if (c.shortFolder) shortNames[c.folder] = *c.shortFolder;
    const SettingsLocation location = LocateSettings(c.folder, FakeSystem(shortNames));
    EXPECT_TRUE(location.path == c.folder + L"key.ini") << c.what;
    EXPECT_EQ(location.ansiPath, c.ansiPath) << c.what;
  }
}

// Under a UTF-8 ANSI code page the 8-bit functions cannot carry the
// program's code page 1251 bytes, whatever the folder is called.
TEST(SettingsLocation, UnderUtf8TheWideFunctionsTakeTheValuesAsText) {
  SystemNames utf8 = FakeSystem({{L"C:\\文\\", L"C:\\9B2E~1\\"}});
  utf8.ansiIsUtf8 = true;
  for (const std::wstring folder : {L"C:\\Games\\Zandor\\", L"C:\\文\\"}) {
    const SettingsLocation location = LocateSettings(folder, utf8);
    EXPECT_TRUE(location.path == folder + L"key.ini");
    EXPECT_EQ(location.ansiPath, "");
    EXPECT_EQ(location.valueCodePage, 1251u);
  }
  EXPECT_EQ(LocateSettings(L"C:\\Games\\Zandor\\", FakeSystem({})).valueCodePage, 0u) << "the bytes as they stand";
}

}  // namespace
}  // namespace zandor
