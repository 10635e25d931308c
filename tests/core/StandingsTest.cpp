#include "stats/Standings.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "stats/Cp1251.h"
#include "stats/CatchTable.h"

namespace zandor {
namespace {

CatchTable TableOf(bool countMode, std::string_view filterUtf8,
                   std::initializer_list<const char*> linesUtf8) {
  CatchTable table;
  table.SetNick(Utf8ToCp1251("Крючок"));
  table.SetCountMode(countMode ? CountMode::kCatches : CountMode::kHeaviest);
  table.SetFishFilter(Utf8ToCp1251(filterUtf8));
  for (const char* line : linesUtf8) table.AddLine(Utf8ToCp1251(line));
  return table;
}

// The first line alone goes into a game's chat: the mode in words and the top
// three. Every place follows, then the user's own result.
TEST(StandingsTest, FirstLineCarriesTheTopThreeThenEveryPlaceAndTheOwnResult) {
  const CatchTable table =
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
  const CatchTable table = TableOf(false, "Карпа",
                                   {"Крючок поймал Карпа 3,1 кг", "Леска поймал Окуня 300 грамм",
                                    "Леска поймал Карпа 350 грамм", "Поплавок поймал Карпа 4 кг"});
  EXPECT_EQ(
      Cp1251ToUtf8(StandingsText(table, "KB", Utf8ToCp1251("Карпа"))),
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
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(CatchTable(), "MK", "")), "Итоги по количеству: уловов нет\r\n");
  const CatchTable ownOtherFish =
      TableOf(false, "Карпа", {"Крючок поймал Окуня 2 кг", "Леска поймал Карпа 1 кг"});
  EXPECT_EQ(ownOtherFish.OwnCount(), 1);
  EXPECT_EQ(Cp1251ToUtf8(StandingsText(ownOtherFish, "KB", Utf8ToCp1251("Карпа"))),
            "Итоги по самой тяжёлой рыбе: Карпа: 1. Леска — 1 кг\r\n1. Леска — 1 кг\r\n");
}

// The whole table for a sheet: one row a place, its cells separated by tabs;
// a tab or line end inside a field must not split a cell or a row.
TEST(StandingsTest, TableRowsAreFourCellsEachForASheet) {
  CatchTable table = TableOf(true, " ",
                             {"Леска поймал Окуня 300 грамм", "Леска поймал Карпа 1 кг",
                              "Поплавок поймал Карпа 2,5 кг", "Блесна поймал Щуку 3 кг"});
  table.AddLine(Utf8ToCp1251("Груз\tило поймал Леща\r\n2 кг"));
  const char* const rows[] = {
      "1\tЛеска\t2\tЛеска поймал Карпа 1 кг\r\n",
      "2\tПоплавок\t1\tПоплавок поймал Карпа 2,5 кг\r\n",
      "3\tБлесна\t1\tБлесна поймал Щуку 3 кг\r\n",
      "4\tГруз ило\t1\tГруз ило поймал Леща  2 кг\r\n",
  };
  const struct {
    int32_t first, count, firstRow, endRow;
  } ranges[] = {{0, 4, 0, 4}, {0, 30, 0, 4}, {1, 2, 1, 3}, {3, 1, 3, 4},
                {4, 1, 4, 4}, {-1, 2, 0, 1}, {0, 0, 0, 0}, {2, INT32_MAX, 2, 4}};
  for (const auto& r : ranges) {
    std::string expected;
    for (int32_t i = r.firstRow; i < r.endRow; ++i) expected += rows[i];
    EXPECT_EQ(Cp1251ToUtf8(TableRowsText(table, r.first, r.count)), expected) << r.first << " " << r.count;
  }
  const TableRow first = TableRowOf(table, 0);
  EXPECT_EQ(first.place, 1);
  EXPECT_EQ(first.player, Utf8ToCp1251("Леска"));
  EXPECT_EQ(first.catches, 2);
}

TEST(StandingsTest, KilogramsAreWrittenAsPlayersWriteThem) {
  const std::pair<double, const char*> cases[] = {
      {4, "4"},       {3.1, "3,1"},  {0.35, "0,35"}, {0.0126, "0,013"},
      {12.5, "12,5"}, {1.0004, "1"}, {-0.5, "-0,5"},
  };
  for (const auto& [kilograms, text] : cases) EXPECT_EQ(KilogramsText(kilograms), text) << kilograms;
}

}  // namespace
}  // namespace zandor
