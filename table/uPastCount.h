#pragma once

// "Прошлый счёт": a day of the match journal and one of its marks, chosen to
// show in "Вся таблица" the standings that count ended with.

#include <windows.h>

#include <optional>
#include <string>

#include "stats/uFishCount.h"

namespace zandor {

struct PastCount {
  TFish table;        // as the replay left it, its nickname the own row's
  std::wstring name;  // "2026-12-17, 20:14:03 Очистить"
};

// Runs the dialog over `owner`. Nothing when the player cancels, or when
// there is no day to choose (the player is told).
std::optional<PastCount> ChoosePastCount(HWND owner);

}  // namespace zandor
