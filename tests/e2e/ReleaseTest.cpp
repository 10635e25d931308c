// The release archive as a player meets it: unzipped by release-test.sh into
// a folder with a space and Cyrillic letters, in a fresh Wine prefix.

#include <cstdlib>
#include <string>
#include <vector>

#include "ZandorVersion.h"
#include "app/MainIds.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

namespace zandor::e2e {
namespace {

std::string FileVersion(const std::wstring& path) {
  DWORD unused = 0;
  std::string block(GetFileVersionInfoSizeW(path.c_str(), &unused), '\0');
  if (block.empty() ||
      !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
    return {};
  }
  wchar_t* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\041904B0\\FileVersion",
                      reinterpret_cast<void**>(&text), &length)) {
    return {};
  }
  return ToUtf8(std::wstring_view(text, length ? length - 1 : 0));
}

// The names a DLL exports, from its export table; mapped as an image, not run.
std::vector<std::string> ExportedNames(const std::wstring& path) {
  const HMODULE image = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!image) return {"(cannot load)"};
  const auto* base = reinterpret_cast<const BYTE*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& table = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  if (table.Size) {
    const auto& exports = *reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + table.VirtualAddress);
    const auto* rvas = reinterpret_cast<const DWORD*>(base + exports.AddressOfNames);
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
      names.emplace_back(reinterpret_cast<const char*>(base + rvas[i]));
    }
    if (exports.NumberOfFunctions != exports.NumberOfNames) names.emplace_back("(unnamed)");
  }
  FreeLibrary(image);
  return names;
}

// The shipped library switches on and off, nothing more: the tests' exports
// are in their own build of it.
TEST(ReleaseTest, LibraryExportsOnlyItsSwitch) {
  const wchar_t* unzipped = _wgetenv(L"ZANDOR_E2E_UNZIPPED");
  if (!unzipped) GTEST_SKIP() << "run by release-test.sh";
  EXPECT_EQ(ExportedNames(WindowsPath(unzipped) + L"\\Tapline.dll"),
            (std::vector<std::string>{"removehook", "sethook"}));
}

TEST(ReleaseTest, StartsFromTheUnzippedFolderAndKeepsItsSettingsThere) {
  // Wide: the folder's name is not in every ANSI code page.
  const wchar_t* unzipped = _wgetenv(L"ZANDOR_E2E_UNZIPPED");
  if (!unzipped) GTEST_SKIP() << "run by release-test.sh";
  const std::wstring folder = WindowsPath(unzipped);
  for (const wchar_t* file : {L"\\Zandor.exe", L"\\Tapline.dll"}) {
    EXPECT_EQ(FileVersion(folder + file), ZANDOR_VERSION_TEXT) << ToUtf8(file);
  }
  const auto guide = ReadBytes(folder + L"\\Zandor.txt");
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with a byte order mark, for Notepad";
  size_t bareLineFeeds = 0;
  for (size_t at = guide->find('\n'); at != std::string::npos; at = guide->find('\n', at + 1)) {
    if (at == 0 || (*guide)[at - 1] != '\r') ++bareLineFeeds;
  }
  EXPECT_EQ(bareLineFeeds, 0u) << "every line ended by CR LF, for Notepad";

  Process zandor(folder + L"\\Zandor.exe", L"", folder);
  HWND main = zandor.WaitWindow(ids::kMainClass, true);
  EXPECT_EQ(zandor.FindMessageBox(), nullptr);
  PostMessageW(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(zandor.WaitExit());
  EXPECT_EQ(ReadBytes(folder + L"\\key.ini"), KeyIni(10, 10, 100, 100, "NewName"));
}

}  // namespace
}  // namespace zandor::e2e
