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

// The first line alone goes into a game's chat: the mode in words and the top
// three. Every place follows, then the user's own result.
TEST(StandingsTest, FirstLineCarriesTheTopThreeThenEveryPlaceAndTheOwnResult) {
  const TFish table =
      TableOf(true, " ",
              {"Поплавок поймал Карпа 2,5 кг", "Леска поймал Окуня 300 грамм", "Леска поймал Карпа 1 кг",
               "Блесна поймал Щуку 3 кг", "Грузило поймал Леща 2 кг", "Крючок поймал Леща 1 кг"});
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(table, "MK", Utf8ToCp1251("Карпа"))),
            "Итоги по количеству: 1. Леска — 2, 2. Поплавок — 1, 3. Блесна — 1\r\n"
            "1. Леска — 2\r\n"
            "2. Поплавок — 1\r\n"
            "3. Блесна — 1\r\n"
            "4. Грузило — 1\r\n"
            "5. Крючок — 1\r\n"
            "Мой улов: 1\r\n");
}

// By weight each place shows its heaviest catch; "KB" names the fish.
TEST(StandingsTest, ByWeightEachPlaceShowsItsHeaviestCatch) {
  const TFish table = TableOf(false, "Карпа",
                              {"Крючок поймал Карпа 3,1 кг", "Леска поймал Окуня 300 грамм",
                               "Леска поймал Карпа 350 грамм", "Поплавок поймал Карпа 4 кг"});
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(table, "KB", Utf8ToCp1251("Карпа"))),
            "Итоги по самой тяжёлой рыбе: Карпа: 1. Поплавок — 4 кг, 2. Крючок — 3,1 кг, 3. Леска — 0,35 кг\r\n"
            "1. Поплавок — 4 кг\r\n"
            "2. Крючок — 3,1 кг\r\n"
            "3. Леска — 0,35 кг\r\n"
            "Мой улов: 3,1 кг\r\n");
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(TableOf(false, " ", {"Леска поймал Карпа 1,25 кг"}), "MB", "")),
            "Итоги по самой тяжёлой рыбе: 1. Леска — 1,25 кг\r\n1. Леска — 1,25 кг\r\n");
}

// Without a catch of one's own (or of the fish) the own line is left out.
TEST(StandingsTest, NothingToShowLeavesLinesOut) {
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(TFish(), "MK", "")), "Итоги по количеству: уловов нет\r\n");
  const TFish ownOtherFish = TableOf(false, "Карпа", {"Крючок поймал Окуня 2 кг", "Леска поймал Карпа 1 кг"});
  EXPECT_EQ(ownOtherFish.OwnCount(), 1);
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(ownOtherFish, "KB", Utf8ToCp1251("Карпа"))),
            "Итоги по самой тяжёлой рыбе: Карпа: 1. Леска — 1 кг\r\n1. Леска — 1 кг\r\n");
}

TEST(StandingsTest, KilogramsAreWrittenAsPlayersWriteThem) {
  const std::pair<double, const char*> cases[] = {
      {4, "4"}, {3.1, "3,1"}, {0.35, "0,35"}, {0.0126, "0,013"}, {12.5, "12,5"}, {1.0004, "1"}, {-0.5, "-0,5"},
  };
  for (const auto& [kilograms, text] : cases) EXPECT_EQ(KilogramsText(kilograms), text) << kilograms;
}

}  // namespace
}  // namespace zandor
