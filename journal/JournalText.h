#pragma once

// The match journal as text: every line that the feed watcher hands to the
// catch table, with the local time, and marked lines where a count begins or
// the statistics go on or off. One file a day, UTF-8 with a byte order mark,
// lines ended by CR LF:
//
//   # 20:14:03<TAB>Запуск<TAB>MK<TAB><TAB>Крючок
//   # 20:14:03<TAB>Статистика включена<TAB>MK<TAB><TAB>Крючок
//   20:14:05<TAB>Крючок поймал Карпа 4,7 кг
//   # 20:20:41<TAB>Очистить<TAB>KB<TAB>Карпа<TAB>Крючок
//
// A catch line begins with its time, a mark with "# "; a mark names the
// mode, the fish (in "KB"), and the nickname as they stood. Replaying from a
// mark through the catch table gives the standings the program had: "Запуск",
// "Очистить" and "Режим" empty the table as the program did, switching the
// statistics on or off does not.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/uFishCount.h"

namespace zandor::journal {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct LocalTime {
  int hour = 0, minute = 0, second = 0;
};

enum class MarkKind { kStart, kStatsOn, kStatsOff, kClear, kMode };

struct Mark {
  MarkKind kind = MarkKind::kStart;
  std::string mode;  // "MK", "MB", "KB"
  std::string fish;  // code page 1251; empty unless the mode filters by fish
  std::string nick;  // code page 1251
};

// One line of the file, UTF-8, with its CR LF. `feedLine` is code page 1251.
std::string CatchLine(LocalTime time, std::string_view feedLine);
std::string MarkLine(LocalTime time, const Mark& mark);

// The day's file name: "2026-12-17.txt".
std::string DayFileName(int year, int month, int day);

}  // namespace zandor::journal
