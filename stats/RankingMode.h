#pragma once

// The overlay's three ranking modes, as the catch table must be set for them.

#include <optional>
#include <string_view>

namespace zandor {

struct RankingMode {
  bool countMode;   // rank by number of catches, else by heaviest catch
  bool byFishName;  // filter by the fish name, else by " " (every line with a blank)
};

// "MK": count, "MB": weight, "KB": weight of one fish; nothing for other texts.
constexpr std::optional<RankingMode> RankingModeOf(std::string_view text) {
  if (text == "MK") return RankingMode{true, false};
  if (text == "MB") return RankingMode{false, false};
  if (text == "KB") return RankingMode{false, true};
  return std::nullopt;
}

// The filter that matches every catch line: each has a blank after the name.
inline constexpr std::string_view kAnyFishFilter = " ";

}  // namespace zandor
