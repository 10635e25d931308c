#pragma once

// The feed's texts as the program holds them: code page 1251.

#include <array>
#include <string>

namespace zandor {

using FeedTexts = std::array<std::string, 4>;  // index 0: the top, newest line
using RememberedTexts = std::array<std::string, 3>;

}  // namespace zandor
