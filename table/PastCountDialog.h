#pragma once

// "Прошлый счёт": a day of the match journal and one of its marks, chosen to
// show in "Вся таблица" the standings that count ended with.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "stats/CatchTable.h"

namespace zandor {

struct PastCount {
  CatchTable table;    // as the replay left it, its nickname the own row's
  std::wstring name;   // "2026-12-17, 20:14:03 Очистить", "2026-12-17 (копия 2), ..."
  int64_t unread = 0;  // lines of the count that could not be read: malformed, or a weight no number
  int64_t lost = 0;    // lines "Потеряны строки" says the journal could not write
};

// Runs the dialog over `owner`; the journal is read on a thread of its own
// meanwhile, while this one goes on with the feed. Nothing when the player cancels, or when
// there is no day to choose (the player is told).
std::optional<PastCount> ChoosePastCount(HWND owner);

}  // namespace zandor
