/*
 * Writes the catch table out as text: tab-separated rows for a sheet, or a summary with the
 * leaders on its first line. Entries are taken in the order the table holds them, with no sorting
 * here. The table's own count mode decides which figure is shown; the `mode` and `fish` arguments
 * affect just the heading's wording, so they should agree with how the table was set up.
 */
#include "Standings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Cp1251.h"
#include "RankingMode.h"
#include "CatchTable.h"

namespace zandor {
namespace {

constexpr std::string_view kHeading = "Итоги "_cp;
constexpr std::string_view kByCount = "по количеству"_cp;
constexpr std::string_view kByWeight = "по самой тяжёлой рыбе"_cp;
constexpr std::string_view kNobody = "уловов нет"_cp;
constexpr std::string_view kDash = " — "_cp;
constexpr std::string_view kKilograms = " кг"_cp;
constexpr std::string_view kOwn = "Мой улов: "_cp;
constexpr std::string_view kLineEnd = "\r\n";
constexpr int32_t kTopPlaces = 3;

std::string ModeWords(const CatchTable& table, std::string_view mode, std::string_view fish) {
  if (table.CountsCatches()) return std::string(kByCount);
  std::string words(kByWeight);
  // The fish is named when the mode filters by fish name, which is "KB" alone; an unknown mode
  // keeps the plain words.
  if (const auto ranking = RankingModeOf(mode); ranking && ranking->byFishName && !fish.empty())
    words.append(": ").append(fish);
  return words;
}

// What a place is ranked by: its catches, or its heaviest catch.
std::string Figure(const CatchTable& table, int32_t place) {
  if (table.CountsCatches()) return std::to_string(table.CatchCount(place));
  return KilogramsText(table.BestWeight(place)) + std::string(kKilograms);
}

std::string Place(const CatchTable& table, int32_t place) {
  return std::to_string(place + 1) + ". " + PlayerOf(table.BestLine(place)) + std::string(kDash) +
         Figure(table, place);
}

// A sheet takes a tab or a line end as the end of a cell or row: inside a
// field each becomes a blank, so that a row stays four cells.
std::string Cell(std::string_view text) {
  std::string cell(text);
  for (char& c : cell) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return cell;
}

}  // namespace

// `index` counts from 0 and is not checked here; TableRowsText limits it to the entries in use.
TableRow TableRowOf(const CatchTable& table, int32_t index) {
  return {index + 1, PlayerOf(table.BestLine(index)), table.CatchCount(index), table.BestLine(index)};
}

std::string TableRowsText(const CatchTable& table, int32_t first, int32_t count) {
  std::string text;
  // The sum is made in 64 bits because first + count may exceed int32_t. A negative count gives no
  // rows, while a negative `first` uses up part of the count: first -2 with count 5 gives rows 0
  // to 2.
  const int64_t end = std::min<int64_t>(table.Count(), int64_t{first} + std::max(count, 0));
  for (int32_t i = std::max(first, 0); i < end; ++i) {
    const TableRow row = TableRowOf(table, i);
    text.append(std::to_string(row.place)).append("\t").append(Cell(row.player)).append("\t");
    text.append(std::to_string(row.catches)).append("\t").append(Cell(row.best)).append(kLineEnd);
  }
  return text;
}

std::string KilogramsText(double kilograms) {
  // Rounding to whole grams first removes binary noise, so the rest is exact integer work.
  const long long grams = std::llround(kilograms * 1000);
  std::string text = std::to_string(grams / 1000);
  // Between -999 and -1 grams the quotient is 0 and loses the minus sign; larger negatives keep
  // it.
  if (grams < 0 && grams > -1000) text.insert(0, "-");
  // Adding 1000 and cutting the first digit keeps leading zeros: 3.05 kg is 3050 grams, 50 becomes
  // "1050", then "050", and without trailing zeros the result is "3,05".
  std::string fraction = std::to_string(std::llabs(grams % 1000) + 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text.append(",").append(fraction);
  return text;
}

std::string StandingsText(const CatchTable& table, std::string_view mode, std::string_view fish) {
  std::string text(kHeading);
  text.append(ModeWords(table, mode, fish)).append(": ");
  if (table.Count() == 0) text += kNobody;
  for (int32_t i = 0; i < table.Count() && i < kTopPlaces; ++i) {
    if (i > 0) text += ", ";
    text += Place(table, i);
  }
  text += kLineEnd;
  // The full list starts again from first place, so the leaders appear twice.
  for (int32_t i = 0; i < table.Count(); ++i) text.append(Place(table, i)).append(kLineEnd);
  // Nothing of one's own: no catch counted, or none that matched the fish.
  const bool ownResult = table.CountsCatches() ? table.OwnCount() > 0 : table.OwnBestWeight() > 0;
  // The user's figures are tallied apart from the ranking, so this line appears even if the user
  // holds no place in it.
  if (ownResult) {
    const std::string own = table.CountsCatches()
                                ? std::to_string(table.OwnCount())
                                : KilogramsText(table.OwnBestWeight()) + std::string(kKilograms);
    text.append(kOwn).append(own).append(kLineEnd);
  }
  return text;
}

}  // namespace zandor
