/*
 * Checks the code page 1251 text helpers (lower-casing, searching, trimming, converting to and
 * from UTF-8), with _cp literals supplying the single-byte text in which one char is one letter.
 */
#include "stats/Cp1251.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

TEST(Cp1251, LowerCaseCoversLatinAndAllCyrillicCapitals) {
  const std::string_view upper = "AZЁЂЃЉЊЌЋЏЎЈҐЄЇІЅАЯЖ"_cp;
  const std::string_view lower = "azёђѓљњќћџўјґєїіѕаяж"_cp;
  // The loop pairs letters by index, so unequal lengths must end the test before it reads past the
  // shorter text.
  ASSERT_EQ(upper.size(), lower.size());
  for (size_t i = 0; i < upper.size(); ++i) {
    EXPECT_EQ(LowerCp1251(upper[i]), lower[i]) << "at " << i;
    EXPECT_EQ(LowerCp1251(lower[i]), lower[i]) << "lower at " << i;
  }
  // Signs and digits stay as they are.
  for (char c : "09 :,№µ«»"_cp) EXPECT_EQ(LowerCp1251(c), c);
}

TEST(Cp1251, ContainsTextIgnoresCaseAndNeverFindsTheEmptyText) {
  EXPECT_TRUE(ContainsTextCI("Поплавок поймал КАРПА 2,5 кг"_cp, "карпа"_cp));
  EXPECT_TRUE(ContainsTextCI("ЁРШ"_cp, "ёрш"_cp));
  EXPECT_FALSE(ContainsTextCI("Карась"_cp, "Карпа"_cp));
  // A plain find would report the empty text at position 0.
  EXPECT_FALSE(ContainsTextCI("abc", ""));
  EXPECT_FALSE(ContainsTextCI("", ""));
  EXPECT_FALSE(ContainsText("abc", ""));
  EXPECT_TRUE(ContainsText("350 грамм"_cp, "грамм"_cp));
  EXPECT_FALSE(ContainsText("350 ГРАММ"_cp, "грамм"_cp));
}

TEST(Cp1251, TrimRemovesCodesUpTo32Only) {
  EXPECT_EQ(Trim("\t\x01 a b \r\n"), "a b");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a non-breaking space is no blank
  EXPECT_EQ(Trim(" \x1F "), "");
}

TEST(Cp1251, Utf8ConversionRoundTripsEveryByte) {
  std::string all;
  // Byte 0 is left out; 0x98, which the code page leaves unassigned, must survive the round trip
  // too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1251ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1251(utf8), all);
  EXPECT_EQ(Cp1251ToUtf8("Карп Ёж №"_cp), "Карп Ёж №");
}

TEST(Cp1251, Utf8CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // A character outside the page gives one question mark however many bytes it takes, here two,
  // three and four. The literal is split so that b does not join the hex escape.
  EXPECT_EQ(Utf8ToCp1251("a€ü日\xF0\x9F\x90\x9F"
                         "b"),
            "a\x88???b");
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE0\xA4"));      // cut short
  EXPECT_EQ(Utf8ToCp1251("\xFFok"), "?ok");
}

}  // namespace
}  // namespace zandor
