#include "stats/Standings.h"

#include <gtest/gtest.h>

#include "stats/Cp1251.h"
#include "stats/uFishCount.h"

namespace zandor {
namespace {

TFish TableOf(bool countMode, std::string_view filterUtf8, std::initializer_list<const char*> linesUtf8) {
  TFish table;
  table.SetNick(Utf8ToCp1251("Крючок"));
  table.SetCountMode(countMode);
  table.SetFishFilter(Utf8ToCp1251(filterUtf8));
  for (const char* line : linesUtf8) table.AddLine(Utf8ToCp1251(line));
  return table;
}

// Every player, not only the top three, in rank order.
TEST(StandingsTest, ListEveryPlayerInRankOrderThenTheOwnResult) {
  const TFish table =
      TableOf(true, " ",
              {"Поплавок поймал Карпа 2,5 кг", "Леска поймал Окуня 300 грамм", "Леска поймал Карпа 1 кг",
               "Блесна поймал Щуку 3 кг", "Грузило поймал Леща 2 кг"});
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(table, "MK", Utf8ToCp1251("Карпа"))),
            "Итоги: MK\r\n"
            "1 место: Леска поймал 2 рыбы.\r\n"
            "2 место: Поплавок поймал 1 рыбы.\r\n"
            "3 место: Блесна поймал 1 рыбы.\r\n"
            "4 место: Грузило поймал 1 рыбы.\r\n"
            "Ваш улов: Крючок поймал 0 рыбы.\r\n");
}

TEST(StandingsTest, NameTheFishInModeKBOnly) {
  const TFish table = TableOf(false, "Карпа", {"Крючок поймал Карпа 3,1 кг", "Леска поймал Окуня 300 грамм"});
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(table, "KB", Utf8ToCp1251("Карпа"))),
            "Итоги: KB (Карпа)\r\n"
            "1 место: Крючок поймал Карпа 3,1 кг\r\n"
            "Ваш улов: Крючок поймал Карпа 3,1 кг\r\n");
  // A new table counts catches: its own text has no name and no catch yet.
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(TFish(), "MK", "")), "Итоги: MK\r\nВаш улов:  поймал 0 рыбы.\r\n");
}

}  // namespace
}  // namespace zandor
