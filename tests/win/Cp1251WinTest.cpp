// The core's code page 1251 tables against the system's own conversions.
#include <windows.h>

#include <gtest/gtest.h>

#include "stats/Cp1251.h"

namespace zandor {
namespace {

TEST(Cp1251Win, SystemCodePageIs1251) { ASSERT_EQ(GetACP(), 1251u); }

// CharLowerBuffA has no code page parameter, so the comparison means something only where the ANSI
// code page is 1251; the assertion ends the test elsewhere.
TEST(Cp1251Win, LowerCaseMatchesCharLowerBuffAForEveryCode) {
  ASSERT_EQ(GetACP(), 1251u);
  for (int b = 0; b < 256; ++b) {
    char system = static_cast<char>(b);
    CharLowerBuffA(&system, 1);
    EXPECT_EQ(static_cast<unsigned char>(LowerCp1251(static_cast<char>(b))),
              static_cast<unsigned char>(system))
        << "code 0x" << std::hex << b;
  }
}

// Code page 1251 is named in the call, so this needs no particular system setting.
TEST(Cp1251Win, Utf8ConversionMatchesMultiByteToWideCharForEveryCode) {
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide[2] = {};
    ASSERT_EQ(MultiByteToWideChar(1251, 0, &byte, 1, wide, 2), 1);
    char utf8[8] = {};
    // With a source length of 1 no terminator is written, and n counts just the character's bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, 1, utf8, sizeof utf8, nullptr, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(std::string_view(&byte, 1)), std::string(utf8, n)) << "code 0x" << std::hex << b;
  }
}

}  // namespace
}  // namespace zandor
