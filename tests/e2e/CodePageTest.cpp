// key.ini written under Russian Windows (code page 1251), read after the
// player switched the ANSI code page: the nickname and the click points kept
// under the game's Cyrillic title come back.

#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/MainIds.h"
#include "tapline/HookMessages.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr wchar_t kTitle[] = L"Рыбалка — Озеро";

using CodePageTest = GameAndZandorTest;

// Under any ANSI code page, UTF-8 included (e2e.Utf8); under UTF-8 the file
// is its UTF-8 text afterwards, elsewhere its bytes stay as they were.
TEST_F(CodePageTest, SettingsWrittenUnderCodePage1251ComeBack) {
  if (const char* acp = std::getenv("ZANDOR_E2E_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp))) << "the prefix's ANSI code page";
  }
  const std::string written =
      KeyIni(10, 10, 100, 100, Cp1251("Крючок")) + "[" + Cp1251(ToUtf8(kTitle)) + "]\r\nX1=60\r\nY1=300\r\n";
  folder().WriteIni(written);
  StartGame(kTitle);
  StartZandor();
  EXPECT_EQ(Text(app().MainControl(ids::kNickBox)), "Крючок");
  Notify(tapline::kReplay, 1);
  EXPECT_TRUE(ClicksAre("Щелчки: 1 60,300"));

  // The close writes the same places and nickname again.
  app().Close();
  ASSERT_TRUE(app().WaitExit());
  EXPECT_EQ(folder().ReadIni(), GetACP() == CP_UTF8 ? ToUtf8(win::FromCp1251(written)) : written);
}

}  // namespace
}  // namespace zandor::e2e
