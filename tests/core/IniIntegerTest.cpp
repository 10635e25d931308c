/*
 * Checks which texts ParseIniInteger takes as a whole 32-bit integer, and that IniIntegerOr gives
 * the caller's default for those it refuses.
 */
#include "settings/IniInteger.h"

#include <gtest/gtest.h>

#include <optional>

namespace zandor {
namespace {

TEST(IniInteger, ReadsDecimalAndHexadecimalForms) {
  // Hexadecimal fills 32 bits and wraps: $80000000 is INT32_MIN, 0xFFFFFFFF is -1, and a minus
  // before that gives 1. Leading zeros do not count towards the width.
  const std::pair<std::string_view, int32_t> good[] = {
      {"100", 100},
      {"-20", -20},
      {"+7", 7},
      {"0", 0},
      {"007", 7},
      {"0x64", 100},
      {"0X64", 100},
      {"$64", 100},
      {"x64", 100},
      {"X6a", 106},
      {"-$10", -16},
      {"+0xA", 10},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"0xFFFFFFFF", -1},
      {"$000000000001", 1},
      {"-0xFFFFFFFF", 1},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(ParseIniInteger(text), value) << text;
}

TEST(IniInteger, AnythingElseIsNoIntegerAndYieldsTheDefault) {
  // Decimals must fit the signed range, so 2147483648 is refused though $80000000 is read.
  const std::string_view bad[] = {
      "",    "abc", "-",          "+",           "$",           "0x",         " 1",
      "1 ",  "1.0", "2147483648", "-2147483649", "99999999999", "$100000000", "0x1FFFFFFFF",
      "--1", "+-1", "0x-1",       "12a",         "$G"};
  for (std::string_view text : bad) {
    EXPECT_EQ(ParseIniInteger(text), std::nullopt) << text;
    EXPECT_EQ(IniIntegerOr(text, 100), 100) << text;
  }
}

}  // namespace
}  // namespace zandor
