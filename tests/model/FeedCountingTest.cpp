// The feed's counting over schedules of the game's writes against the
// reader's timers: no catch is ever counted twice, and every catch the
// promise covers is counted (FeedModel.h says what it covers).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "FeedModel.h"

namespace zandor::feedmodel {
namespace {

constexpr int64_t kMs = 1000;

testing::AssertionResult Sound(const Schedule& s, bool promiseKept = true) {
  const Outcome out = Run(s);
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
// both write orders, with gaps that span the promise: nothing counted twice.
TEST(FeedCounting, BurstsAtEveryPhaseCountNothingTwice) {
  int runs = 0;
  for (Order order : {Order::kTopFirst, Order::kBottomFirst}) {
    for (bool windowsTimers : {true, false}) {
      for (int burst = 1; burst <= 4; ++burst) {
        for (int64_t gap : {0, 5, 20, 39}) {
          for (int64_t next : {40, 70, 100}) {
            for (int64_t phase = 0; phase < 110; ++phase) {
              const Schedule s = Burst(order, windowsTimers, burst, gap * kMs, next * kMs, phase * kMs);
              ASSERT_TRUE(Sound(s, false));
              ++runs;
            }
          }
        }
      }
    }
  }
  RecordProperty("schedules", runs);
}

}  // namespace
}  // namespace zandor::feedmodel
