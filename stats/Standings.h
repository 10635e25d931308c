#pragma once

// The whole ranking as text, for the clipboard at the end of a match: a
// heading with the mode (and the fish in "KB"), a line per player in rank
// order, then the user's own result. Code page 1251, lines ended by CR LF.

#include <string>
#include <string_view>

namespace zandor {

class TFish;

std::string StandingsText(const TFish& table, std::string_view mode, std::string_view fish);

}  // namespace zandor
