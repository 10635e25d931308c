// The catch table on a realistic feed: 100,000 lines from 50 players, with the
// table already full (30 entries), in each of the overlay's three modes.

#include <benchmark/benchmark.h>

#include "FeedGenerator.h"
#include "stats/Cp1251.h"
#include "stats/RankingMode.h"
#include "stats/CatchTable.h"

namespace zandor {
namespace {

const std::vector<std::string>& Feed() {
  static const std::vector<std::string> feed = GenerateFeed({});
  return feed;
}

void BM_AddLine(benchmark::State& state, const char* modeName) {
  const RankingMode mode = *RankingModeOf(modeName);
  CatchTable table;
  table.SetCountMode(mode.count);
  table.SetFishFilter(mode.byFishName ? "Карпа"_cp : kAnyFishFilter);
  table.Clear();
  table.SetNick("Крючок"_cp);
  const auto& feed = Feed();
  for (const auto& line : feed) table.AddLine(line);  // fill the table first

  size_t i = 0;
  for (auto _ : state) {
    table.AddLine(feed[i]);
    if (++i == feed.size()) i = 0;
  }
  state.counters["entries"] = table.Count();
}
BENCHMARK_CAPTURE(BM_AddLine, MK, "MK");
BENCHMARK_CAPTURE(BM_AddLine, MB, "MB");
BENCHMARK_CAPTURE(BM_AddLine, KB, "KB");

void BM_ParseWeight(benchmark::State& state) {
  std::vector<std::string> lines;
  for (const auto& line : Feed()) {
    if (line.find(':') == std::string::npos) lines.push_back(line);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseWeight(lines[i]));
    if (++i == lines.size()) i = 0;
  }
}
BENCHMARK(BM_ParseWeight);

}  // namespace
}  // namespace zandor
