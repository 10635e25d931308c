// The feed's counting over schedules of the game's writes against the
// reader's timers: no catch is ever counted twice, and every catch the
// promise covers is counted (FeedModel.h says what it covers).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "FeedModel.h"

namespace zandor::feedmodel {
namespace {

constexpr int64_t kMs = 1000;

testing::AssertionResult Sound(const Schedule& s, bool promiseKept = true) {
  const Outcome out = Simulate(s);
  bool fault = out.twice > 0;
  if (promiseKept) fault = fault || !out.faults.empty();
  if (!fault) return testing::AssertionSuccess();
  auto failure = testing::AssertionFailure() << Describe(s);
  for (const std::string& f : out.faults) failure << "  " << f << "\n";
  return failure;
}

// A burst of `burst` catches arriving together, written one after another
// with `gap` between all their label writes, and one more catch `next` after
// the burst's last write.
Schedule Burst(Order order, bool windowsTimers, int burst, int64_t gap, int64_t next, int64_t phase) {
  Schedule s;
  s.order = order;
  s.windowsTimers = windowsTimers;
  s.stepPhaseMicros = 3 * kMs;
  const int64_t at = 1000 * kMs + phase;
  for (int c = 0; c < burst; ++c) s.catches.push_back({at, 0, {gap, gap, gap}});
  const int64_t burstEnd = at + (4 * burst - 1) * gap;
  s.catches.push_back({burstEnd + next, 0, {gap, gap, gap}});
  return s;
}

// The reader's phase on a 1 ms grid against bursts of one to four catches in
// both write orders, with gaps that span the promise: nothing counted twice,
// and a burst of up to two catches counted whole when the next catch comes at
// least 40 ms after it.
TEST(FeedCounting, BurstsAtEveryPhaseCountNothingTwice) {
  int runs = 0;
  for (Order order : {Order::kTopFirst, Order::kBottomFirst}) {
    for (bool windowsTimers : {true, false}) {
      for (int burst = 1; burst <= 4; ++burst) {
        for (int64_t gap : {0, 5, 20, 39}) {
          for (int64_t next : {40, 70, 100}) {
            for (int64_t phase = 0; phase < 110; ++phase) {
              const Schedule s = Burst(order, windowsTimers, burst, gap * kMs, next * kMs, phase * kMs);
              const Outcome out = Simulate(s);
              ASSERT_EQ(out.twice, 0) << Describe(s);
              if (burst <= 2) {
                ASSERT_EQ(out.counted, out.catches) << Describe(s);
              }
              ++runs;
            }
          }
        }
      }
    }
  }
  std::printf("%d schedules\n", runs);
}

// The same bursts with the player's or the system's doing at each of the
// game's writes: nothing counted twice within a count.
TEST(FeedCounting, AClearOrAWindowChangeAtAnyWriteCountsNothingTwice) {
  static constexpr std::pair<Act, Act> kDoings[] = {
      {Act::kClear, Act::kClear},       {Act::kMode, Act::kMode},           {Act::kStatsOff, Act::kStatsOn},
      {Act::kGameGone, Act::kGameBack}, {Act::kOtherGame, Act::kFirstGame}, {Act::kGameAnew, Act::kGameAnew},
  };
  int runs = 0;
  for (Order order : {Order::kTopFirst, Order::kBottomFirst}) {
    for (bool windowsTimers : {true, false}) {
      for (int burst = 1; burst <= 3; ++burst) {
        for (int64_t gap : {5, 39}) {
          for (int64_t phase = 0; phase < 110; phase += 7) {
            const Schedule base = Burst(order, windowsTimers, burst, gap * kMs, 40 * kMs, phase * kMs);
            const int64_t first = base.catches.front().atMicros;
            for (int write = 0; write < 4 * (burst + 1); ++write) {
              for (const auto& [doing, undoing] : kDoings) {
                Schedule s = base;
                const int64_t at = first + write * gap * kMs + (write >= 4 * burst ? 40 * kMs : 0);
                s.actions = {{at, doing}, {at + 150 * kMs, undoing}};
                ASSERT_TRUE(Sound(s, false));
                ++runs;
              }
            }
          }
        }
      }
    }
  }
  std::printf("%d schedules\n", runs);
}

// Steady streams at paces in and out of the promise, at every phase of the
// reader: nothing counted twice; what is lost is printed, per pace.
TEST(FeedCounting, SteadyStreamsAtAnyPaceCountNothingTwice) {
  for (Order order : {Order::kTopFirst, Order::kBottomFirst}) {
    for (int64_t gap : {5, 30}) {
      std::printf("%s, %2lld ms between writes, lost:",
                  order == Order::kTopFirst ? "top first   " : "bottom first", static_cast<long long>(gap));
      for (int64_t pace : {40, 60, 80, 100, 110, 150}) {
        if (3 * gap >= pace) {
          std::printf("  %lld ms -", static_cast<long long>(pace));
          continue;
        }
        int catches = 0, counted = 0;
        for (int64_t phase = 0; phase < 110; phase += 2) {
          Schedule s;
          s.order = order;
          s.stepPhaseMicros = 3 * kMs;
          for (int c = 0; c < 40; ++c)
            s.catches.push_back({(1000 + phase + c * pace) * kMs, 0, {gap * kMs, gap * kMs, gap * kMs}});
          const Outcome out = Simulate(s);
          ASSERT_EQ(out.twice, 0) << Describe(s);
          catches += out.catches;
          counted += out.counted;
        }
        std::printf("  %lld ms %4.1f %%", static_cast<long long>(pace),
                    100.0 * (catches - counted) / catches);
      }
      std::printf("\n");
    }
  }
}

// Schedules that once counted catches twice, kept as they printed.
TEST(FeedCounting, KeptSchedulesCountNothingTwice) {
  // Three catches in a burst, written from the top: the reads found the old
  // top line under a newer line, counted it and the lines under it again.
  Schedule burst = Burst(Order::kTopFirst, true, 3, 20 * kMs, 40 * kMs, 0);
  burst.catches.back().atMicros = 1260 * kMs;
  // A second game window came up above the first and went below it again:
  // the first window's lines counted again.
  Schedule otherWindow = Burst(Order::kTopFirst, true, 1, 0, 40 * kMs, 0);
  otherWindow.actions = {{1098 * kMs, Act::kOtherGame}, {1248 * kMs, Act::kFirstGame}};
  for (const Schedule& s : {burst, otherWindow}) EXPECT_TRUE(Sound(s));
}

// A long schedule: catches at any pace, each written with gaps the game keeps
// (under 40 ms), with the player's and the system's doings at random moments.
Schedule RandomSchedule(std::mt19937_64& rng) {
  const auto uniform = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  Schedule s;
  s.order = uniform(0, 1) ? Order::kTopFirst : Order::kBottomFirst;
  s.windowsTimers = uniform(0, 3) != 0;
  s.stepPhaseMicros = uniform(0, 15'624);
  s.startMicros = uniform(0, 200 * kMs);
  const int64_t maxGap = kMaxGapMicros;
  const int64_t pace = uniform(1, 4) * 100 * kMs;  // a catch every so often, on average
  int64_t at = 500 * kMs;
  const int catches = static_cast<int>(uniform(5, 40));
  bool other = false;
  for (int c = 0; c < catches; ++c) {
    at += uniform(0, 2 * pace);
    if (uniform(0, 5) == 0) at -= std::min<int64_t>(at - 500 * kMs, uniform(0, 60 * kMs));  // a burst
    const int64_t g = uniform(0, maxGap);
    s.catches.push_back(
        {at, other && uniform(0, 2) == 0 ? 1 : 0,
         uniform(0, 1) ? std::array<int64_t, 3>{g, g, g}
                       : std::array<int64_t, 3>{uniform(0, maxGap), uniform(0, maxGap), uniform(0, maxGap)}});
    if (uniform(0, 15) == 0) {
      static constexpr Act kActs[] = {Act::kClear,     Act::kMode,      Act::kStatsOff,
                                      Act::kStatsOn,   Act::kGameGone,  Act::kGameBack,
                                      Act::kOtherGame, Act::kFirstGame, Act::kGameAnew};
      const Act act = kActs[uniform(0, std::size(kActs) - 1)];
      s.actions.push_back({at + uniform(-100 * kMs, 100 * kMs), act});
      other = other || act == Act::kOtherGame;
    }
    if (uniform(0, 10) == 0) s.stalls.push_back({at + uniform(-100 * kMs, 100 * kMs), uniform(1, 100 * kMs)});
  }
  return s;
}

int SchedulesToRun() {
  const char* env = std::getenv("ZANDOR_MODEL_SCHEDULES");
  return env ? std::atoi(env) : 100'000;
}

// Many long random schedules: nothing counted twice, ever; every catch the
// promise covers counted. The seed of a failure reproduces it.
TEST(FeedCounting, RandomSchedulesCountEveryPromisedCatchOnce) {
  const int runs = SchedulesToRun();
  const auto started = std::chrono::steady_clock::now();
  int64_t catches = 0, counted = 0, promised = 0;
  const char* first = std::getenv("ZANDOR_MODEL_FIRST");
  for (int seed = first ? std::atoi(first) : 0; seed < runs; ++seed) {
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    Schedule s = RandomSchedule(rng);
    s.trace = std::getenv("ZANDOR_MODEL_TRACE") != nullptr;
    const Outcome out = Simulate(s);
    catches += out.catches;
    counted += out.counted;
    promised += out.promised;
    ASSERT_TRUE(out.faults.empty()) << "seed " << seed << ": " << Describe(s) << [&] {
      std::string all;
      for (const std::string& f : out.faults) all += "  " + f + "\n";
      for (const std::string& r : out.trace) all += "    " + r + "\n";
      return all;
    }();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d schedules, %lld catches (%lld promised), %lld counted, in %.1f s\n", runs,
              static_cast<long long>(catches), static_cast<long long>(promised),
              static_cast<long long>(counted), seconds);
}

}  // namespace
}  // namespace zandor::feedmodel
