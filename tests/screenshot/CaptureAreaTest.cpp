// Whether a window's rectangle has anything on the screen to copy.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screenshot/CaptureArea.h"

namespace zandor {
namespace {

// Each row pairs a window's rectangle with the answer expected for it. The one test body below
// hands the rectangle to ShowsOnScreen with the fixed desktop kScreen and compares. The name
// serves twice, as the test's suffix and as what a failure prints.
struct AreaCase {
  const char* name;
  ScreenArea window;
  bool shows;
};

void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }

// Two monitors of 1920 x 1200, the second left of the main one.
constexpr ScreenArea kScreen{-1920, 0, 1920, 1200};

class ScreenshotAreaTest : public ::testing::TestWithParam<AreaCase> {};

// Right and bottom edges are exclusive: JustLeftOfTheScreen ends at -1920, where the screen
// begins, and JustBelowTheScreen starts at 1200, where it ends, so neither shares a pixel with it.
// Windows parks minimised windows near -32000, hence that row.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenshotAreaTest,
                         ::testing::Values(AreaCase{"Normal", {100, 100, 900, 700}, true},
                                           AreaCase{"OnTheLeftMonitor", {-1920, 0, -1000, 800}, true},
                                           AreaCase{"HalfOffTheScreen", {1800, 1100, 2400, 1500}, true},
                                           AreaCase{"Empty", {100, 100, 100, 700}, false},
                                           AreaCase{"Inverted", {900, 100, 100, 700}, false},
                                           AreaCase{"Minimised", {-32000, -32000, -31840, -31972}, false},
                                           AreaCase{"JustLeftOfTheScreen", {-2100, 0, -1920, 800}, false},
                                           AreaCase{"JustBelowTheScreen", {100, 1200, 900, 1300}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ScreenshotAreaTest, ShowsWhenItOverlapsTheScreen) {
  EXPECT_EQ(ShowsOnScreen(GetParam().window, kScreen), GetParam().shows);
}

}  // namespace
}  // namespace zandor
