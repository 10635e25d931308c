#pragma once

// A made-up but realistic catch feed, for benchmarks and the sample feed:
// catch lines of many players in kilograms and grams, with chat lines between.

#include <cstdint>
#include <string>
#include <vector>

namespace zandor {

struct FeedOptions {
  int lines = 100000;
  int players = 50;
  uint32_t seed = 1251;
};

// Lines in code page 1251, oldest first.
std::vector<std::string> GenerateFeed(const FeedOptions& options);

}  // namespace zandor
