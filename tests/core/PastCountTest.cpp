#include "journal/PastCount.h"

#include <gtest/gtest.h>

#include <string>

namespace zandor::journal {
namespace {

// Marks in the file's form, each "# 20:00:00<TAB>KIND<TAB>MK<TAB><TAB>Крючок".
std::string Marks(std::initializer_list<const char*> kinds, const char* before = "") {
  std::string text = before;
  for (const char* kind : kinds) text += std::string("# 20:00:00\t") + kind + "\tMK\t\tКрючок\r\n";
  return text;
}

TEST(PastCount, AnotherDaysFileGoesOnOnlyWhenItBeginsWithANewDay) {
  const std::string catchLine = "00:00:01\tЛеска поймал Карпа 2 кг\r\n";
  EXPECT_TRUE(ContinuesDayBefore(Marks({"Новый день", "Очистить"})));
  EXPECT_TRUE(ContinuesDayBefore("\xEF\xBB\xBF" + Marks({"Новый день"}) + catchLine));
  EXPECT_TRUE(ContinuesDayBefore(Marks({"Новый день"}, "damaged\r\n"))) << "a malformed line is passed over";
  EXPECT_FALSE(ContinuesDayBefore(Marks({"Запуск", "Новый день"})));
  EXPECT_FALSE(ContinuesDayBefore(catchLine + Marks({"Новый день"})));
  EXPECT_FALSE(ContinuesDayBefore(""));
}

TEST(PastCount, OffersTheLastMarkThatBeginsACountElseTheFirst) {
  struct Case {
    std::string text;
    int32_t offered;
  };
  const Case cases[] = {
      {Marks({"Запуск", "Статистика включена", "Очистить", "Смена ника", "Статистика выключена"}), 3},
      {Marks({"Режим", "Очистить", "Режим"}), 3},
      {Marks({"Новый день", "Статистика выключена", "Смена ника"}), 1},
      {"20:00:01\tЛеска поймал Карпа 2 кг\r\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkToOffer(ParseJournal(c.text).entries), c.offered) << c.text;
}

}  // namespace
}  // namespace zandor::journal
