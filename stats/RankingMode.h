#pragma once

// The overlay's three ranking modes, by the names the overlay shows, as the
// catch table must be set for them.

#include <optional>
#include <string_view>

namespace zandor {

struct RankingMode {
  std::string_view name;
  bool countMode;   // rank by number of catches, else by heaviest catch
  bool byFishName;  // filter by the fish name, else by " " (every line with a blank)
};

// In the order the overlay lists them; the first is the mode at start.
inline constexpr RankingMode kRankingModes[] = {
    {"MK", true, false},   // number of catches
    {"MB", false, false},  // heaviest catch
    {"KB", false, true},   // heaviest catch of one fish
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
constexpr const RankingMode& RankingModeOfTable(bool countMode, std::string_view fishFilter) {
  const bool byFish = !countMode && fishFilter != kAnyFishFilter;
  for (const RankingMode& mode : kRankingModes) {
    if (mode.countMode == countMode && mode.byFishName == byFish) return mode;
  }
  return kRankingModes[0];
}

}  // namespace zandor
