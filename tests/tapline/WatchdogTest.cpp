// The watchdog's question: input the system saw and the hooks did not.

#include "tapline/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tapline {
namespace {

struct Case {
  const char* name;
  std::uint32_t input, lastHooked, lastCheck, now;  // `input`: the system's, read at `lastCheck`
  bool dropped;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HooksDroppedTest : public ::testing::TestWithParam<Case> {};

TEST_P(HooksDroppedTest, Decides) {
  const Case& c = GetParam();
  EXPECT_EQ(HooksDropped(c.input, c.lastHooked, c.lastCheck, c.now, kGrace), c.dropped);
}

constexpr std::uint32_t kWrap = 0xFFFFFFFFu;

const Case kCases[] = {
    {"HooksSawTheLastInput", 1000, 1000, 1000, 5000, false},
    {"HooksSawItATickLater", 1000, 1016, 1000, 5000, false},
    {"SystemATickAheadOfTheHooks", 1001, 1000, 1001, 5000, false},
    {"UnseenButStillOnItsWay", 2000, 1000, 2000, 2000 + kGrace - 1, false},
    {"UnseenForTheGracePeriod", 2000, 1000, 2000, 2000 + kGrace, true},
    {"UnseenLongSince", 2000, 1000, 2000, 90000, true},
    {"NoInputSinceTheHooksWentIn", 500, 1000, 500, 90000, false},
    // The system's time read a tick before our own `now`.
    {"InputNewerThanNow", 2000, 1000, 2000, 1999, false},
    // The wait counts from the check that read the input, not from the input.
    {"ReadAGraceAgo", 1990, 1000, 2000, 2000 + kGrace, true},
    // Tick counts wrap after 49.7 days.
    {"UnseenAcrossTheWrap", 100, kWrap - 900, 100, 100 + kGrace, true},
    {"SeenAcrossTheWrap", kWrap - 10, 5, kWrap - 10, 100 + kGrace, false},
    {"NowAcrossTheWrap", kWrap - 100, kWrap - 2000, kWrap - 100, 200, true},
};

INSTANTIATE_TEST_SUITE_P(TaplineWatchdog, HooksDroppedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The watchdog over time: a simulated system clock, input that the system
// sees, hooks that see it too unless they were dropped or an elevated window
// (the lock screen, a UAC prompt) has the input, and a check every 250 ms as
// the hook thread's timer makes it.

struct Span {
  std::uint32_t from = 0, to = 0;  // [from, to)
  bool Holds(std::uint32_t t) const { return t >= from && t < to; }
};

struct Story {
  const char* name;
  Span input;                 // when the system sees input
  std::uint32_t inputEvery;   // ms between two events
  Span elevated;              // when the input goes where no low-level hook sees it
  std::uint32_t droppedAt;    // when Windows drops the hooks (0: never)
  std::uint32_t end;
  std::vector<std::uint32_t> installs;  // when the watchdog installs the hooks again
};
void PrintTo(const Story& s, std::ostream* out) { *out << s.name; }

constexpr std::uint32_t kCheckEvery = 250;

// The watchdog's reinstalls, relative to `base`, the tick count at which the
// story starts (so that it may run across the wrap-around).
std::vector<std::uint32_t> Reinstalls(const Story& s, std::uint32_t base) {
  Watchdog watchdog;
  watchdog.Installed(base);
  std::uint32_t lastInput = base, lastHooked = base;
  bool hooked = true;
  std::vector<std::uint32_t> installs;
  for (std::uint32_t t = 1; t <= s.end; ++t) {
    const std::uint32_t now = base + t;
    if (s.droppedAt && t == s.droppedAt) hooked = false;
    if (s.input.Holds(t) && (t - s.input.from) % s.inputEvery == 0) {
      lastInput = now;
      if (hooked && !s.elevated.Holds(t)) lastHooked = now;
    }
    if (t % kCheckEvery == 0 && watchdog.Check(lastInput, lastHooked, now)) {
      installs.push_back(t);
      hooked = true;
      lastHooked = now;
      watchdog.Installed(now);
    }
  }
  return installs;
}

class WatchdogTest : public ::testing::TestWithParam<Story> {};

TEST_P(WatchdogTest, InstallsAgainWhenItShould) {
  const Story& s = GetParam();
  EXPECT_EQ(Reinstalls(s, 0), s.installs);
  EXPECT_EQ(Reinstalls(s, kWrap - 5000), s.installs) << "across the wrap-around";
}

const Story kStories[] = {
    {"HooksSeeEverything", {0, 20000}, 10, {}, 0, 20000, {}},
    // Dropped at 2000: the first unseen event, at 2000, is within the slack
    // of the hooks' last one (1990); the check at 2250 notes 2250, which
    // the hooks have still not seen at the check after.
    {"DroppedWhileTheInputFlows", {0, 6000}, 10, {}, 2000, 6000, {2500}},
    {"DroppedThenOneKey", {0, 3001}, 1500, {}, 2000, 6000, {3250}},
    {"DroppedWithNoInputAfter", {0, 1901}, 100, {}, 2000, 20000, {}},
    // A key every 400 ms goes to an elevated window from 1000 to 11000: the
    // first reinstall is a try, the others follow 1, 2 and 4 s after the
    // one before brought nothing.
    {"ElevatedWindowHasTheInput", {0, 20000}, 400, {1000, 11000}, 0, 20000, {1500, 2500, 4500, 8500}},
    {"ElevatedForLong", {0, 30000}, 400, {1000, 30000}, 0, 30000,
     {1500, 2500, 4500, 8500, 12500, 16500, 20500, 24500, 28500}},
    // The hooks saw input after the elevated window let go, so a real drop
    // is met at once.
    {"DroppedAfterAnElevatedWindow", {0, 12000}, 100, {1000, 5000}, 7000, 12000, {1250, 2250, 4250, 7250}},
};

INSTANTIATE_TEST_SUITE_P(TaplineWatchdog, WatchdogTest, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapline
