// The feed's counting over schedules of the game's writes against the
// reader's timers: no text is ever handed over more often than it was shown,
// repeats included, and every catch the promise covers is counted
// (FeedModel.h says what it covers).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>

#include "FeedModel.h"

namespace zandor::feedmodel {
namespace {

constexpr int64_t kMs = 1000;

// ZANDOR_MODEL_SPARSE=N runs an N-th of the schedules (the sanitizers'
// build, many times slower): the grids step N times wider over the reader's
// phases, and the random run is N times shorter.
int64_t Sparse() {
  static const int64_t sparse = [] {
    const char* env = std::getenv("ZANDOR_MODEL_SPARSE");
    return env ? std::max(1, std::atoi(env)) : 1;
  }();
  return sparse;
}

// The reader's phases a grid steps over: every `step` ms.
int64_t PhaseStep(int64_t step) { return step * Sparse(); }

testing::AssertionResult Sound(const Schedule& s, bool promiseKept = true) {
  Schedule traced = s;
  traced.trace = true;
  const Outcome out = Simulate(traced);
  bool fault = out.overCounts > 0;
  if (promiseKept) fault = fault || !out.faults.empty();
  if (!fault) return testing::AssertionSuccess();
  return testing::AssertionFailure() << Describe(s) << Report(out);
}

// `make(phase)` for the reader's phases 0 to 199 ms: the first that fails.
testing::AssertionResult SoundAtEveryPhase(const std::function<Schedule(int64_t)>& make, bool promiseKept = true) {
  for (int64_t phase = 0; phase < 200; phase += PhaseStep(1)) {
    testing::AssertionResult sound = Sound(make(phase * kMs), promiseKept);
    if (!sound) return sound;
  }
  return testing::AssertionSuccess();
}

Catch At(int64_t ms, int text, int64_t gapMs) { return {ms * kMs, text, 0, {gapMs * kMs, gapMs * kMs, gapMs * kMs}}; }

// A burst of `burst` catches arriving together, written one after another
// with `gap` between all their label writes, and one more catch `next` after
// the burst's last write. `same`: the burst's lines are one text.
Schedule Burst(WriteOrder order, bool windowsTimers, int burst, bool same, int64_t gap, int64_t next,
               int64_t phase) {
  Schedule s;
  s.order = order;
  s.windowsTimers = windowsTimers;
  s.stepPhaseMicros = 3 * kMs;
  const int64_t at = 1000 * kMs + phase;
  for (int c = 0; c < burst; ++c) s.catches.push_back({at, same ? 0 : c, 0, {gap, gap, gap}});
  const int64_t burstEnd = at + (4 * burst - 1) * gap;
  s.catches.push_back({burstEnd + next, 5, 0, {gap, gap, gap}});
  return s;
}

// The checker fails a catch table that loses a line, and an outcome whose
// table holds nothing would check nothing.
TEST(FeedCounting, TheTableCheckSeesATableThatLosesALine) {
  Schedule s;
  s.catches = {At(1000, 0, 5), At(1400, 1, 5), At(1800, 0, 5)};
  const Outcome sound = Simulate(s);
  EXPECT_TRUE(sound.faults.empty()) << Report(sound);
  EXPECT_GT(sound.tableEntries, 2);
  EXPECT_EQ(sound.promised, 3);
  s.dropLine = 6;  // the four lines shown before, then the catches: the second A
  const Outcome broken = Simulate(s);
  EXPECT_NE(Report(broken).find("  the table gives A 1 catches, 2 were handed over\n"), std::string::npos)
      << Report(broken);
}

// Bursts of one to four catches, distinct or one text repeated, in every
// order the game may write its labels, against the reader's phase: nothing
// handed over more often than shown, and a burst of up to two distinct
// catches counted whole when the next catch comes 40 ms after it.
TEST(FeedCounting, BurstsInEveryWriteOrderCountNothingTwice) {
  int runs = 0;
  for (const WriteOrder& order : AllWriteOrders()) {
    for (bool windowsTimers : {true, false}) {
      for (int burst = 1; burst <= 4; ++burst) {
        for (bool same : {false, true}) {
          for (int64_t gap : {0, 5, 20, 39}) {
            for (int64_t next : {40, 100}) {
              for (int64_t phase = 0; phase < 110; phase += PhaseStep(7)) {
                const Schedule s = Burst(order, windowsTimers, burst, same, gap * kMs, next * kMs, phase * kMs);
                const Outcome out = Simulate(s);
                ASSERT_EQ(out.overCounts, 0) << Describe(s) << Report(Simulate([&] {
                                                  Schedule t = s;
                                                  t.trace = true;
                                                  return t;
                                                }()));
                if (burst <= 2 && !same) {
                  ASSERT_EQ(out.counted, out.catches) << Describe(s);
                }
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

// The same line two and three times in a row, and again later, in the usual
// write orders, gaps and paces: each counted as often as it came.
TEST(FeedCounting, RepeatedLinesCountAsOftenAsTheyCame) {
  struct Pattern {
    const char* what;
    std::vector<std::pair<int64_t, int>> catches;  // ms after the last one, text
  };
  const Pattern kPatterns[] = {
      {"three in a row", {{0, 0}, {400, 0}, {400, 0}}},
      {"twice, then another", {{0, 0}, {400, 0}, {400, 1}}},
      {"again after another", {{0, 0}, {400, 1}, {400, 0}, {400, 1}}},
      {"on top 150 ms each", {{0, 0}, {150, 0}, {150, 0}, {150, 1}, {150, 1}}},
  };
  int runs = 0;
  for (const WriteOrder& order : {kTopFirst, kBottomFirst, kShiftThenTop}) {
    for (int64_t gap : {0, 5, 25, 39}) {
      for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(SoundAtEveryPhase([&](int64_t phase) {
          Schedule s;
          s.order = order;
          int64_t at = 1000 * kMs + phase;
          for (const auto& [after, text] : p.catches) {
            at += after * kMs;
            s.catches.push_back({at, text, 0, {gap * kMs, gap * kMs, gap * kMs}});
          }
          ++runs;
          return s;
        }));
      }
    }
  }
  std::printf("%d schedules\n", runs);
}

// The feed goes blank for a moment or for seconds and comes back, with the
// same lines or new ones, at once or label by label; or the game makes its
// window anew. Lines shown before count no more, new ones once, and the
// catches around it as promised.
TEST(FeedCounting, AFeedThatBlanksCountsNothingAgain) {
  int runs = 0;
  for (const WriteOrder& order : {kTopFirst, kBottomFirst, kShiftThenTop}) {
    for (int64_t length : {0, 60, 300, 2000}) {
      for (int64_t gap : {0, 5, 20}) {
        for (bool replaced : {false, true}) {
          ASSERT_TRUE(SoundAtEveryPhase([&](int64_t phase) {
            Schedule s;
            s.order = order;
            s.catches = {At(1000, 0, gap), At(1500, 0, gap)};
            s.blanks = {{1500 * kMs + phase, length * kMs, gap * kMs, replaced}};
            s.catches.push_back(At(3000 + length + 500, 1, gap));
            ++runs;
            return s;
          }));
        }
      }
    }
    ASSERT_TRUE(SoundAtEveryPhase([&](int64_t phase) {
      Schedule s;
      s.order = order;
      s.catches = {At(1000, 0, 5), At(1500, 0, 5), At(3000, 0, 5)};
      s.actions = {{1500 * kMs + phase, Act::kGameAnew}, {2200 * kMs, Act::kGameAnew}};
      ++runs;
      return s;
    }));
  }
  std::printf("%d schedules\n", runs);
}

// Bursts with the player's or the system's doing at each of the game's
// writes: nothing handed over more often than shown within a count.
TEST(FeedCounting, AClearOrAWindowChangeAtAnyWriteCountsNothingTwice) {
  static constexpr std::pair<Act, Act> kDoings[] = {
      {Act::kClear, Act::kClear},       {Act::kMode, Act::kMode},           {Act::kStatsOff, Act::kStatsOn},
      {Act::kGameGone, Act::kGameBack}, {Act::kOtherGame, Act::kFirstGame}, {Act::kGameAnew, Act::kGameAnew},
  };
  int runs = 0;
  for (const WriteOrder& order : {kTopFirst, kBottomFirst, kShiftThenTop}) {
    for (bool windowsTimers : {true, false}) {
      for (int burst = 1; burst <= 3; ++burst) {
        for (int64_t gap : {5, 39}) {
          for (int64_t phase = 0; phase < 110; phase += PhaseStep(7)) {
            const Schedule base = Burst(order, windowsTimers, burst, false, gap * kMs, 40 * kMs, phase * kMs);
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
// reader: nothing handed over twice; what is lost is printed, per pace.
TEST(FeedCounting, SteadyStreamsAtAnyPaceCountNothingTwice) {
  for (const WriteOrder& order : {kTopFirst, kBottomFirst, kShiftThenTop}) {
    for (int64_t gap : {5, 30}) {
      std::printf("order %d%d%d%d, %2lld ms between writes, lost:", order[0], order[1], order[2], order[3],
                  static_cast<long long>(gap));
      for (int64_t pace : {40, 60, 80, 100, 110, 150}) {
        if (3 * gap >= pace) {
          std::printf("  %lld ms -", static_cast<long long>(pace));
          continue;
        }
        int catches = 0, counted = 0;
        for (int64_t phase = 0; phase < 110; phase += PhaseStep(2)) {
          Schedule s;
          s.order = order;
          s.stepPhaseMicros = 3 * kMs;
          for (int c = 0; c < 40; ++c) s.catches.push_back(At(1000 + phase + c * pace, c, gap));
          const Outcome out = Simulate(s);
          ASSERT_EQ(out.overCounts, 0) << Describe(s);
          catches += out.catches;
          counted += out.counted;
        }
        std::printf("  %lld ms %4.1f %%", static_cast<long long>(pace), 100.0 * (catches - counted) / catches);
      }
      std::printf("\n");
    }
  }
}

// A long schedule: catches at any pace, their texts from a small set so that
// repeats are common, written in any order with gaps the game keeps (under
// 40 ms) or now and then a pause beyond that; blanks, the player's and the
// system's doings, stalls of the thread and hold-ups between label reads.
Schedule RandomSchedule(std::mt19937_64& rng) {
  const auto uniform = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  Schedule s;
  const std::vector<WriteOrder> orders = AllWriteOrders();
  s.order = uniform(0, 2) ? orders[uniform(0, 1) ? 0 : 23] : orders[uniform(0, 23)];
  s.windowsTimers = uniform(0, 3) != 0;
  s.stepPhaseMicros = uniform(0, 15'624);
  s.startMicros = uniform(0, 200 * kMs);
  s.seed = rng();
  switch (uniform(0, 3)) {
    case 0:
      break;
    case 1:
      s.holdUps = {1 * kMs, 1};
      break;
    case 2:
      s.holdUps = {16 * kMs, 10};
      break;
    default:
      s.holdUps = {uniform(1, 200) * kMs, static_cast<int>(uniform(1, 20))};
      break;
  }
  const int64_t pace = uniform(1, 4) * 100 * kMs;  // a catch every so often, on average
  int64_t at = 500 * kMs;
  const int catches = static_cast<int>(uniform(5, 40));
  // Now and then every catch a line of its own, so that pauses beyond the
  // promise are held to counting nothing twice too.
  const int texts = uniform(0, 3) ? static_cast<int>(uniform(2, 8)) : 1000;
  bool other = false;
  int text = 0;
  for (int c = 0; c < catches; ++c) {
    at += uniform(0, 2 * pace);
    if (uniform(0, 5) == 0) at -= std::min<int64_t>(at - 500 * kMs, uniform(0, 60 * kMs));  // a burst
    if (texts == 1000) {
      text = c;
    } else if (uniform(0, 2) != 0) {
      text = static_cast<int>(uniform(0, texts - 1));  // else the same line again
    }
    const int64_t g = uniform(0, kMaxGapMicros);
    Catch ct{at, text, other && uniform(0, 2) == 0 ? 1 : 0,
             uniform(0, 1) ? std::array<int64_t, 3>{g, g, g}
                           : std::array<int64_t, 3>{uniform(0, kMaxGapMicros), uniform(0, kMaxGapMicros),
                                                    uniform(0, kMaxGapMicros)}};
    if (uniform(0, 7) == 0) ct.gapsMicros[uniform(0, 2)] = uniform(40 * kMs, 300 * kMs);  // a pause
    s.catches.push_back(ct);
    if (uniform(0, 15) == 0) {
      static constexpr Act kActs[] = {Act::kClear,     Act::kMode,      Act::kStatsOff,
                                      Act::kStatsOn,   Act::kGameGone,  Act::kGameBack,
                                      Act::kOtherGame, Act::kFirstGame, Act::kGameAnew};
      const Act act = kActs[uniform(0, std::size(kActs) - 1)];
      s.actions.push_back({at + uniform(-100 * kMs, 100 * kMs), act});
      other = other || act == Act::kOtherGame;
    }
    if (uniform(0, 15) == 0) {
      s.blanks.push_back({at + uniform(-100 * kMs, 100 * kMs), uniform(0, 1) ? uniform(0, 300 * kMs)
                                                                            : uniform(0, 3000 * kMs),
                          uniform(0, 20 * kMs), uniform(0, 3) == 0});
    }
    if (uniform(0, 10) == 0) {
      s.stalls.push_back({at + uniform(-100 * kMs, 100 * kMs),
                          uniform(0, 10) ? uniform(1, 100 * kMs) : uniform(100 * kMs, 5000 * kMs)});
    }
  }
  return s;
}

// Schedules that once counted lines twice or lost them, kept as they
// printed, each at every phase of the reader: nothing handed over more often
// than shown, every catch the promise covers counted, and where `all`, every
// catch of the schedule counted.
TEST(FeedCounting, KeptSchedulesCountEachLineOnce) {
  struct Kept {
    const char* what;
    std::function<Schedule(int64_t)> make;
    bool all;
  };
  const auto at = [](int64_t phase, std::vector<Catch> catches) {
    for (Catch& c : catches) c.atMicros += phase;
    return catches;
  };
  const Kept kKept[] = {
      {"a line repeated 400 ms later and another 15 ms after it: the repeat was lost",
       [&](int64_t phase) {
         Schedule s;
         s.catches = at(phase, {At(600, 0, 5), At(1000, 0, 5), At(1015, 1, 5)});
         return s;
       },
       true},
      {"bottom first, 25 ms gaps, a line repeated 400 ms later: counted a third time",
       [&](int64_t phase) {
         Schedule s;
         s.order = kBottomFirst;
         s.catches = at(phase, {At(1000, 0, 25), At(1400, 0, 25), At(1800, 1, 25)});
         return s;
       },
       true},
      {"P, B, A, P 300 ms apart, then two close behind: A and B counted twice",
       [&](int64_t phase) {
         Schedule s;
         s.catches = at(phase, {At(1000, 3, 5), At(1300, 1, 5), At(1600, 0, 5), At(1900, 3, 5), At(1980, 4, 5),
                                At(2020, 5, 5)});
         return s;
       },
       false},
      {"the feed blank for 60 ms and back with the same lines: counted again",
       [](int64_t phase) {
         Schedule s;
         s.catches = {At(1000, 0, 5), At(3000, 1, 5)};
         s.blanks = {{1500 * kMs + phase, 60 * kMs, 0, false}};
         return s;
       },
       true},
      {"shift first, the top label last, 20 ms gaps, a burst of two and a catch 40 ms behind: counted twice",
       [&](int64_t phase) {
         Schedule s;
         s.order = kShiftThenTop;
         s.catches = at(phase, {At(1000, 0, 20), At(1000, 1, 20), At(1195, 2, 20)});
         return s;
       },
       false},
      {"a pause of 70 ms after the top label's write: three old lines counted again",
       [](int64_t phase) {
         Schedule s;
         s.catches = {At(1000, 0, 5), {1500 * kMs + phase, 1, 0, {70 * kMs, 5 * kMs, 5 * kMs}}};
         return s;
       },
       true},
      {"a line counted before the window was made anew comes again: lost",
       [](int64_t phase) {
         Schedule s;
         s.catches = {At(1000, 0, 5), At(2700, 0, 5)};
         s.actions = {{2000 * kMs + phase, Act::kGameAnew}};
         return s;
       },
       true},
      {"labels read one by one, the thread held up to 16 ms one read in ten: a feed that never stood "
       "counted B and C twice",
       [](int64_t) {
         // As a search over such schedules found it (seed 992).
         std::mt19937_64 rng(992);
         const auto uniform = [&](int64_t lo, int64_t hi) {
           return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
         };
         Schedule s;
         s.holdUps = uniform(0, 1) ? HoldUps{1 * kMs, 1} : HoldUps{16 * kMs, 10};
         s.seed = rng();
         s.order = uniform(0, 1) ? kTopFirst : kBottomFirst;
         int64_t at = 1000 * kMs;
         for (int c = 0; c < 20; ++c) {
           at += uniform(0, 150 * kMs);
           const int64_t gap = uniform(0, kMaxGapMicros);
           s.catches.push_back({at, c, 0, {gap, gap, gap}});
         }
         return s;
       },
       false},
      {"a catch's writes paused after its top line, the line under it hidden meanwhile: counted again when it "
       "showed",
       [](int64_t) {
         std::mt19937_64 rng(50749);  // a random schedule that once did so
         return RandomSchedule(rng);
       },
       false},
      {"a count started afresh amid a paused write, the feed then half written again: the top line counted "
       "again (as the fuzzer printed it)",
       [](int64_t) {
         Schedule s;
         s.order = {2, 0, 3, 1};
         s.windowsTimers = false;
         s.startMicros = 4'097;
         s.holdUps = {1'536, 10};
         s.seed = 72057456045391872u;
         s.catches = {{500'000, 4, 0, {22'965, 237'031, 186'800}}, {619'208, 5, 0, {184'899, 0, 0}}};
         s.actions = {{400'208, Act::kMode}, {519'208, Act::kClear}};
         return s;
       },
       false},
      {"four catches in a 600 ms stall, the newest repeating the old top line: nothing counted",
       [](int64_t phase) {
         Schedule s;
         s.startMicros = phase;
         s.catches = {At(1000, 0, 5), At(1700, 1, 5), At(1750, 2, 5), At(1800, 3, 5), At(1850, 0, 5)};
         s.stalls = {{1690 * kMs, 600 * kMs}};
         return s;
       },
       true},
  };
  for (const Kept& k : kKept) {
    EXPECT_TRUE(SoundAtEveryPhase([&](int64_t phase) {
      Schedule s = k.make(phase);
      s.countAll = k.all;
      return s;
    })) << k.what;
  }
}

int SchedulesToRun() {
  const char* env = std::getenv("ZANDOR_MODEL_SCHEDULES");
  return env ? std::atoi(env) : static_cast<int>(100'000 / Sparse());
}

// Many long random schedules: nothing handed over more often than shown,
// ever; every catch the promise covers counted. The seed of a failure
// reproduces it.
TEST(FeedCounting, RandomSchedulesCountEveryPromisedCatchOnce) {
  const int runs = SchedulesToRun();
  const auto started = std::chrono::steady_clock::now();
  int64_t catches = 0, counted = 0, promised = 0, entries = 0;
  const char* first = std::getenv("ZANDOR_MODEL_FIRST");
  for (int seed = first ? std::atoi(first) : 0; seed < runs; ++seed) {
    std::mt19937_64 rng(static_cast<uint64_t>(seed));
    Schedule s = RandomSchedule(rng);
    s.trace = std::getenv("ZANDOR_MODEL_TRACE") != nullptr;
    const Outcome out = Simulate(s);
    catches += out.catches;
    counted += out.counted;
    promised += out.promised;
    entries += out.tableEntries;
    ASSERT_TRUE(out.faults.empty()) << "seed " << seed << ": " << Describe(s) << Report(out);
  }
  // Each check had something to check.
  EXPECT_GT(promised, 0);
  EXPECT_GT(entries, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d schedules, %lld catches (%lld promised), %lld counted, in %.1f s\n", runs,
              static_cast<long long>(catches), static_cast<long long>(promised), static_cast<long long>(counted),
              seconds);
}

}  // namespace
}  // namespace zandor::feedmodel
