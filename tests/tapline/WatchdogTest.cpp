// The watchdog's question: input the system saw and the hooks did not.

#include "tapline/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace tapline {
namespace {

constexpr std::uint32_t kGrace = 250;

struct Case {
  const char* name;
  std::uint32_t lastInput, lastHooked, now;
  bool dropped;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HooksDroppedTest : public ::testing::TestWithParam<Case> {};

TEST_P(HooksDroppedTest, Decides) {
  const Case& c = GetParam();
  EXPECT_EQ(HooksDropped(c.lastInput, c.lastHooked, c.now, kGrace), c.dropped);
}

constexpr std::uint32_t kWrap = 0xFFFFFFFFu;

const Case kCases[] = {
    {"HooksSawTheLastInput", 1000, 1000, 5000, false},
    {"HooksSawItATickLater", 1000, 1016, 5000, false},
    {"SystemATickAheadOfTheHooks", 1001, 1000, 5000, false},
    {"UnseenButStillOnItsWay", 2000, 1000, 2000 + kGrace - 1, false},
    {"UnseenForTheGracePeriod", 2000, 1000, 2000 + kGrace, true},
    {"UnseenLongSince", 2000, 1000, 90000, true},
    {"NoInputSinceTheHooksWentIn", 500, 1000, 90000, false},
    // The system's time read a tick before our own `now`.
    {"InputNewerThanNow", 2000, 1000, 1999, false},
    // Tick counts wrap after 49.7 days.
    {"UnseenAcrossTheWrap", 100, kWrap - 900, 100 + kGrace, true},
    {"SeenAcrossTheWrap", kWrap - 10, 5, 100 + kGrace, false},
    {"NowAcrossTheWrap", kWrap - 100, kWrap - 2000, 200, true},
};

INSTANTIATE_TEST_SUITE_P(TaplineWatchdog, HooksDroppedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapline
