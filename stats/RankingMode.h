#pragma once

// The overlay's three ranking modes, by the names the overlay shows, as the
// catch table must be set for them.

#include <optional>
#include <string_view>

#include "CatchTable.h"

namespace zandor {

struct RankingMode {
  std::string_view name;
  CountMode count;
  bool byFishName;  // filter by the fish name, else by " " (every line with a blank)
};

// In the order the overlay lists them; the first is the mode at start.
inline constexpr RankingMode kRankingModes[] = {
    {"MK", CountMode::kCatches, false},
    {"MB", CountMode::kHeaviest, false},
    {"KB", CountMode::kHeaviest, true},  // of one fish
};

// Nothing for a text that names no mode.
constexpr std::optional<RankingMode> RankingModeOf(std::string_view name) {
  for (const RankingMode& mode : kRankingModes) {
    if (mode.name == name) return mode;
  }
  return std::nullopt;
}

// The filter that matches every catch line: each has a blank after the name.
inline constexpr std::string_view kAnyFishFilter = " ";

// The mode a catch table set up as above counts in, from its count mode and
// its fish filter.
constexpr const RankingMode& RankingModeOfTable(CountMode count, std::string_view fishFilter) {
  const bool byFish = count == CountMode::kHeaviest && fishFilter != kAnyFishFilter;
  for (const RankingMode& mode : kRankingModes) {
    if (mode.count == count && mode.byFishName == byFish) return mode;
  }
  return kRankingModes[0];
}

}  // namespace zandor
