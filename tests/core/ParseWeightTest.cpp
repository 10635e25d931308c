/*
 * Feeds chat lines in code page 1251 to PlayerOf and ParseWeight, and bare figures to
 * StrToFloatComma. One table checks the name and the weight of each line together; the error
 * messages then show which characters of a line reach the conversion, and the last test checks the
 * conversion's own grammar. A figure that does not convert has to throw EConvertError.
 */
#include <gtest/gtest.h>

#include <optional>

#include "stats/Cp1251.h"
#include "stats/CatchTable.h"

namespace zandor {
namespace {

struct LineCase {
  std::string_view line;
  std::string_view player;
  std::optional<double> weight;  // nullopt: the conversion fails
};

// A line with no figure weighs 0, while a figure that cannot be read throws. The name is empty
// when the line starts with a blank or has none at all. Grams are given in kilograms, so 350
// becomes 0.35.
const LineCase kLines[] = {
    {"Поплавок поймал Карпа 2,5 кг"_cp, "Поплавок"_cp, 2.5},
    {"Крючок поймал Окуня 350 грамм"_cp, "Крючок"_cp, 0.35},
    {"Леска поймал Ерша 50 грамм"_cp, "Леска"_cp, 0.05},
    {"Блесна поймал Ерша 5 грамм"_cp, "Блесна"_cp, 0.005},
    {"Поплавок - Карп 2,5 кг"_cp, "Поплавок"_cp, 2.5},
    {"Поплавок поймал Карпа 25"_cp, "Поплавок"_cp, 2},
    {"Поплавок поймал Карпа"_cp, "Поплавок"_cp, 0},
    {"Поплавок поймал рыбу грамм."_cp, "Поплавок"_cp, 0},
    {"Поплавок поймал Карпа 0,0 кг"_cp, "Поплавок"_cp, 0},
    {"Поплавок поймал Карпа 2.5 кг"_cp, "Поплавок"_cp, std::nullopt},
    {"Поплавок поймал 2 Карпа по 3,5 кг"_cp, "Поплавок"_cp, std::nullopt},
    {" Поплавок поймал Карпа 2,5 кг"_cp, "", 2.5},
    {"Поплавок"_cp, "", 0},
    {"", "", 0},
    // Only the lower-case word marks grams.
    {"Окунь поймал 350 Грамм"_cp, "Окунь"_cp, 350},
    // "грамм" inside a longer word counts.
    {"Окунь поймал 350 граммов"_cp, "Окунь"_cp, 0.35},
    // Four or more gram characters are still grams.
    {"Сом поймал Сома 1500 грамм"_cp, "Сом"_cp, 1.5},
    {"Сом поймал Сома 12500 грамм"_cp, "Сом"_cp, 12.5},
    // A second dash stays and spoils the figure; a plus is a sign.
    {"Щука -- 2,5 кг"_cp, "Щука"_cp, std::nullopt},
    {"Щука +2,5 кг"_cp, "Щука"_cp, 2.5},
    // Only the blank ends a name; a tab stays in it, control codes are trimmed.
    {"Щу\tка 1,5 кг"_cp, "Щу\tка"_cp, 1.5},
    {"\x01Щука 1,5 кг"_cp, "Щука"_cp, 1.5},
};

TEST(ParseWeight, ReadsPlayerAndWeightOfFeedLines) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(Cp1251ToUtf8(c.line));
    EXPECT_EQ(PlayerOf(c.line), c.player);
    // An expected weight of 0 is still a value and is compared; only nullopt leads to the check
    // for a throw.
    if (c.weight) {
      EXPECT_DOUBLE_EQ(ParseWeight(c.line), *c.weight);
    } else {
      EXPECT_THROW(ParseWeight(c.line), EConvertError);
    }
  }
}

TEST(ParseWeight, FailureNamesTheKeptText) {
  auto messageOf = [](std::string_view line) -> std::string {
    try {
      ParseWeight(line);
    } catch (const EConvertError& e) {
      return e.what();
    }
    return "no error";
  };
  // Both figures of the line are kept, with the three blanks that stood around the two dropped
  // words, so they do not run together into 23,5.
  EXPECT_EQ(messageOf("Поплавок поймал 2 Карпа по 3,5 кг"_cp),
            "'2   3,5' is not a valid floating point value");
  EXPECT_EQ(messageOf("Поплавок поймал Карпа 2.5 кг"_cp), "'2.5' is not a valid floating point value");
  // Grams under a thousand get "0," put before them; a figure with its own comma then has two and
  // fails.
  EXPECT_EQ(messageOf("Ёрш поймал 2,5 грамм"_cp), "'0,2,5' is not a valid floating point value");
}

TEST(StrToFloatComma, FollowsTheCommaGrammarIndependentOfLocale) {
  // One digit or one comma is enough for a figure, so "," and "-," are 0, while a sign alone is
  // refused below.
  const std::pair<std::string_view, double> good[] = {
      {"0,", 0},      {",", 0},        {"2,5", 2.5},    {"+2,5", 2.5},
      {"-2,5", -2.5}, {"12", 12},      {",5", 0.5},     {"5,", 5},
      {"-,", 0},      {"0,350", 0.35}, {"007,10", 7.1}, {"123456789,125", 123456789.125},
  };
  for (const auto& [text, value] : good) EXPECT_DOUBLE_EQ(StrToFloatComma(text), value) << text;

  // The C library's strtod would take "1e5", "0x1", "inf", "nan" and a leading blank; here they
  // must throw.
  const std::string_view bad[] = {"",   "+",   "-",   "2.5", "2,5,1", "2 3,5", "1e5", " 2",
                                  "2 ", "0x1", "inf", "nan", "+-1",   "1-",    "(1)", "1/2"};
  for (std::string_view text : bad) EXPECT_THROW(StrToFloatComma(text), EConvertError) << text;
}

}  // namespace
}  // namespace zandor
