/*
 * Builds a synthetic feed: first a fixed list of distinct player names, then line after line by
 * drawing a player, a kind of line and, for a catch, a fish and a weight. The draws share one
 * generator, so adding or removing one shifts the lines that follow it, even with the same seed.
 */
#include "FeedGenerator.h"

#include <random>
#include <string_view>

#include "stats/Cp1251.h"

namespace zandor {
namespace {

constexpr std::string_view kNames[] = {
    "Поплавок"_cp, "Крючок"_cp, "Леска"_cp,  "Блесна"_cp, "Мормышка"_cp,
    "Грузило"_cp,  "Садок"_cp,  "Подсак"_cp, "Воблер"_cp, "Катушка"_cp,
};
constexpr std::string_view kFish[] = {
    "Карпа"_cp, "Окуня"_cp, "Леща"_cp, "Щуку"_cp, "Ерша"_cp, "Сома"_cp, "Карася"_cp, "Судака"_cp,
};

}  // namespace

std::vector<std::string> GenerateFeed(const FeedOptions& options) {
  // mt19937 output is the same on every platform; the distributions of
  // <random> are not, so the numbers are reduced by hand.
  std::mt19937 random(options.seed);
  auto pick = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };

  std::vector<std::string> players;
  for (int i = 0; i < options.players; ++i) {
    std::string name(kNames[i % std::size(kNames)]);
    // The first ten players have bare names; from index 10 the index is appended, as in
    // "Поплавок10", so a reused name stays distinct.
    if (i >= static_cast<int>(std::size(kNames))) name += std::to_string(i);
    players.push_back(name);
  }

  std::vector<std::string> feed;
  feed.reserve(options.lines);
  for (int i = 0; i < options.lines; ++i) {
    const std::string& player = players[pick(players.size())];
    // Of 20 values, 0 gives chat, 1 to 5 a catch in grams and 6 to 19 one in kilograms.
    const uint32_t kind = pick(20);
    std::string line = player;
    if (kind == 0) {
      line += ": "_cp;
      line += "всем привет"_cp;
    } else if (kind < 6) {
      line += " поймал "_cp;
      line += kFish[pick(std::size(kFish))];
      // 10 to 999 grams, so this form stays below a kilogram.
      line += ' ' + std::to_string(10 + pick(990)) + std::string(" грамм"_cp);
    } else {
      line += " поймал "_cp;
      line += kFish[pick(std::size(kFish))];
      line += ' ' + std::to_string(pick(25)) + ',' + std::to_string(pick(10));
      line += " кг"_cp;
    }
    feed.push_back(std::move(line));
  }
  return feed;
}

}  // namespace zandor
