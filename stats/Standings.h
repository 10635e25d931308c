#pragma once

// The ranking as text for other players, for the clipboard at the end of a
// match. A game's chat box takes one line, so the first line alone carries
// the mode in words and the top three ("Итоги по количеству: 1. Аня — 12,
// 2. Боря — 11, 3. Вова — 10"; by weight each place's heaviest catch in
// kilograms); every place follows on a line of its own, then the user's own
// result ("Мой улов: ...") when there is one. Code page 1251, lines ended by
// CR LF.

#include <cstdint>
#include <string>
#include <string_view>

namespace zandor {

class CatchTable;

// `mode` is the overlay's mode ("MK", "MB", "KB"); `fish` is named in "KB".
std::string StandingsText(const CatchTable& table, std::string_view mode, std::string_view fish);

// One entry of the whole table, in rank order: its place (1 up), the
// player, the number of catches and the entry's best line.
struct TableRow {
  int32_t place = 0;
  std::string player;
  int32_t catches = 0;
  std::string best;
};
TableRow TableRowOf(const CatchTable& table, int32_t index);

// Rows `first` to `first + count - 1` as text for pasting into a sheet: the
// four fields separated by tabs, each row ended by CR LF. Rows the table does
// not hold are left out; a tab, CR or LF inside a field becomes a blank.
std::string TableRowsText(const CatchTable& table, int32_t first, int32_t count);

// A weight in kilograms as a player writes it: comma decimals, at most three
// of them, none when whole ("3,1", "0,35", "4").
std::string KilogramsText(double kilograms);

}  // namespace zandor
