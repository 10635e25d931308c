// The release archive as a player meets it: unzipped by release-test.sh into
// a folder with a space and Cyrillic letters, in a fresh Wine prefix.

#include <cstdlib>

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
