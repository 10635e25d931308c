/*
 * Supplies feed lines, each with the wait before it, from two sources behind one Next call. The
 * random source takes its choices from one seeded generator, so the number and order of its draws
 * decide the lines that follow; adding or moving a draw changes the feed of a given seed. The
 * scripted source hands out in order the lines it was given, which ParseScript can make from a
 * file's bytes.
 */
#include "simgame/CatchFeed.h"

#include <charconv>
#include <stdexcept>

#include "stats/Cp1251.h"

namespace simgame {
namespace {

constexpr std::string_view kPlayers[] = {
    "Поплавок", "Крючок", "Леска", "Блесна", "Мормышка", "Грузило", "Садок", "Воблер",
};

struct Fish {
  std::string_view name;  // as the feed says it: "поймал Карпа"
  int minGrams;
  int maxGrams;
};

constexpr Fish kFish[] = {
    {"Карпа", 600, 9000}, {"Окуня", 40, 1400},   {"Леща", 200, 3500},  {"Щуку", 700, 9000},
    {"Ерша", 10, 180},    {"Сома", 2000, 25000}, {"Карася", 80, 1600}, {"Судака", 400, 6000},
};

constexpr std::string_view kChat[] = {
    "всем привет", "клюёт у кого?", "на что ловите?", "опять сошла...", "у кого есть опарыш?", "ну и погода",
};

// "350 грамм" below a kilogram, else kilograms to 100 g: "2,5 кг", "4 кг".
std::string WeightText(int grams) {
  if (grams < 1000) return std::to_string(grams) + " грамм";
  // Rounds to the nearest 100 g: 2460 gives 25 tenths, "2,5 кг", and 3970 gives 40, "4 кг" without
  // a decimal.
  const int tenths = (grams + 50) / 100;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += ',' + std::to_string(tenths % 10);
  return text + " кг";
}

constexpr int kAverageGapMs = 1500;

}  // namespace

RandomCatches::RandomCatches(uint32_t seed, std::optional<int> steadyMs)
    : random_(seed), steadyMs_(steadyMs) {}

// mt19937 gives the same numbers everywhere, the <random> distributions do
// not; reducing by hand keeps a seed's feed the same on every build.
uint32_t RandomCatches::Pick(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

// Both ends can come up. hi must not be below lo: one below, and Pick would divide by zero.
int RandomCatches::Between(int lo, int hi) { return lo + static_cast<int>(Pick(hi - lo + 1)); }

std::optional<FeedLine> RandomCatches::Next() {
  FeedLine line;
  if (steadyMs_) {
    // Nothing is drawn for a steady delay, so the same seed gives other lines than it does with
    // random delays.
    line.delayMs = *steadyMs_;
  } else if (burstLeft_ > 0) {
    --burstLeft_;
    line.delayMs = Between(10, 16);  // the system timer's shortest wait is 10 ms
  } else {
    line.delayMs = Between(kAverageGapMs / 2, kAverageGapMs + kAverageGapMs / 2);
    // This line opens the burst, and the one to three after it follow at 10 to 16 ms, the last at
    // most 48 ms later.
    if (Pick(8) == 0) burstLeft_ = Between(1, 3);
  }

  line.text = kPlayers[Pick(std::size(kPlayers))];
  if (Pick(12) == 0) {
    line.text += ": ";
    line.text += kChat[Pick(std::size(kChat))];
    return line;
  }
  const Fish& fish = kFish[Pick(std::size(kFish))];
  // Small fish are more common: square a uniform fraction.
  const double f = Pick(1000) / 1000.0;
  // For "Карпа" a fraction of 0.5 gives 600 + 0.25 * 8400 = 2700 g, where an unsquared one would
  // give 4800. The fraction stops at 0.999, so maxGrams itself is not reached.
  const int grams = fish.minGrams + static_cast<int>(f * f * (fish.maxGrams - fish.minGrams));
  line.text += " поймал ";
  line.text += fish.name;
  line.text += ' ' + WeightText(grams);
  return line;
}

std::optional<FeedLine> ScriptedCatches::Next() {
  if (next_ >= lines_.size()) return std::nullopt;
  return lines_[next_++];
}

std::vector<FeedLine> ParseScript(std::string_view bytes) {
  std::string text;
  if (zandor::IsValidUtf8(bytes)) {
    // Left in, the byte order mark would stand before the first line's digits and make that line a
    // bad one.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    text = bytes;
  } else {
    text = zandor::Cp1251ToUtf8(bytes);
  }

  std::vector<FeedLine> lines;
  std::string_view rest = text;
  // Skipped lines are counted too, so the number in the error is the line's place in the script.
  for (int number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#')) continue;

    const size_t tab = line.find('\t');
    FeedLine parsed;
    const char* digitsEnd = line.data() + (tab == std::string_view::npos ? 0 : tab);
    const auto [ptr, error] = std::from_chars(line.data(), digitsEnd, parsed.delayMs);
    // Without a tab the range of digits is empty and from_chars fails. The test of ptr refuses
    // "12a", where from_chars stops early without an error.
    if (tab == 0 || tab == std::string_view::npos || error != std::errc() || ptr != digitsEnd ||
        parsed.delayMs < 0) {
      throw std::runtime_error("line " + std::to_string(number) + ": expected DELAY_MS<TAB>TEXT");
    }
    parsed.text = line.substr(tab + 1);
    lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace simgame
