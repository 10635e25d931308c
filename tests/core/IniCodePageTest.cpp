/*
 * Gives raw file bytes to IniTextAsUtf8 and checks the UTF-8 text it returns, or nullopt where the
 * bytes are to stay as they are: empty, ASCII, UTF-8 or marked UTF-16. A last test runs all 256
 * byte values there and back through Utf8ToCp1251.
 */
#include "settings/IniCodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "stats/Cp1251.h"

namespace zandor {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::optional<std::string> utf8;
};

// The UTF-16 texts give their length, 8, as a plain C string would end at the first zero byte. In
// the last case the UTF-8 bytes of Ё, D0 81, are read as two 1251 letters.
const Case kCases[] = {
    {"Empty", "", std::nullopt},
    {"Ascii", "[Nick]\r\n1=NewName\r\n", std::nullopt},
    {"Utf8", "[Nick]\r\n1=Крючок\r\n", std::nullopt},
    {"Utf8WithItsMark", "\xEF\xBB\xBF[Nick]\r\n1=Крючок\r\n", std::nullopt},
    {"Utf16", std::string("\xFF\xFE[\0N\0]\0", 8), std::nullopt},
    {"Utf16BigEndian", std::string("\xFE\xFF\0[\0N\0]", 8), std::nullopt},
    {"Cp1251", std::string("; Крючок\r\n[Nick]\r\n1=Крючок\r\n[Рыбалка — Озеро]\r\nX1=60\r\n"_cp),
     "; Крючок\r\n[Nick]\r\n1=Крючок\r\n[Рыбалка — Озеро]\r\nX1=60\r\n"},
    // One letter spoils the whole file's UTF-8: the whole file is 1251 then.
    {"Cp1251AmidUtf8Letters", "Ё" + std::string("ё"_cp), "РЃё"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class IniCodePage : public testing::TestWithParam<Case> {};

TEST_P(IniCodePage, ConvertsOnlyWhatTheProfileFunctionsCannotReadAsUtf8) {
  EXPECT_EQ(IniTextAsUtf8(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Files, IniCodePage, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte the file may hold comes back from the UTF-8 text: nothing is lost.
TEST(IniCodePageBytes, EveryByteComesBack) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::optional<std::string> utf8 = IniTextAsUtf8(bytes);
  // Stops here on nullopt, since the lines below dereference it.
  ASSERT_TRUE(utf8);
  EXPECT_TRUE(IsValidUtf8(*utf8));
  EXPECT_EQ(Utf8ToCp1251(*utf8), bytes);
}

}  // namespace
}  // namespace zandor
