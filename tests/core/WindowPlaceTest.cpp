/*
 * Checks the arithmetic that puts windows back where they were stored: moving a place that lies on
 * no monitor, turning workspace coordinates into screen ones, and choosing a frame when the DPI
 * changes. Everything works on plain numbers, with monitors given as pairs of whole area and work
 * area, so no window or real screen is needed. The DPI tests build Windows' suggestion with
 * ScaleLength, whose rounding is checked last.
 */
#include "win/WindowPlace.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace zandor::win {

// GoogleTest finds PrintTo through the namespace of the printed type, so both overloads stand
// outside the unnamed namespace; inside it they would not be found and failures would not show the
// coordinates this way.
void PrintTo(const Rect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

void PrintTo(const Place& p, std::ostream* out) {
  *out << "(" << p.left << ", " << p.top << ") " << p.width << " x " << p.height;
}

namespace {

// Right and bottom lie one past the last pixel: a screen 1920 wide ends at 1920, and a window
// starting there is already off it.
Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
Place P(int left, int top, int width, int height) { return {left, top, width, height}; }

// A 1920 x 1080 laptop screen with the task bar at its bottom.
const Monitor kLaptop = {At(0, 0, 1920, 1080), At(0, 0, 1920, 1040)};

// One pixel on a monitor is enough for a place to stay exactly as stored, even under the task bar.
// Otherwise it moves just far enough to fit the nearest work area, with its size unchanged.
TEST(WindowPlace, APlaceOnNoMonitorGoesOntoTheNearestWorkArea) {
  struct Case {
    const char* what;
    std::vector<Monitor> monitors;
    Place stored;
    Place placed;
  };
  // Moved from the right, a window 323 wide lands at 1920 - 323 = 1597; from below, one 300 high
  // lands at 1040 - 300 = 740. One too large for the work area keeps its top-left corner visible.
  // In the corner case the second monitor is 70 pixels away and the first 580, so the second is
  // taken. With left at 2147483647, adding the width would overflow a 32-bit int.
  const std::vector<Case> cases = {
      {"on the screen", {kLaptop}, P(250, 200, 170, 130), P(250, 200, 170, 130)},
      {"half off the top-left corner", {kLaptop}, P(-20, -20, 170, 130), P(-20, -20, 170, 130)},
      {"one pixel on the screen", {kLaptop}, P(1919, 1079, 323, 94), P(1919, 1079, 323, 94)},
      {"on the second monitor, now gone", {kLaptop}, P(2500, 300, 323, 94), P(1597, 300, 323, 94)},
      {"just right of the screen", {kLaptop}, P(1920, 300, 323, 94), P(1597, 300, 323, 94)},
      {"below the screen: above the task bar", {kLaptop}, P(400, 1100, 460, 300), P(400, 740, 460, 300)},
      {"far up and left", {kLaptop}, P(-32000, -32000, 170, 130), P(0, 0, 170, 130)},
      {"larger than the work area", {kLaptop}, P(2500, -900, 2500, 1300), P(0, 0, 2500, 1300)},
      {"the nearer of two: the one on the left, task bar at its left",
       {kLaptop, {At(-1280, 0, 1280, 1024), At(-1220, 0, 1220, 1024)}},
       P(-5000, 500, 300, 200),
       P(-1220, 500, 300, 200)},
      {"the nearer of two: the one above",
       {kLaptop, {At(0, -1200, 1920, 1200), At(0, -1200, 1920, 1160)}},
       P(100, -3000, 300, 200),
       P(100, -1200, 300, 200)},
      {"in the corner beside the shorter of two",
       {{At(0, 0, 1920, 1200), At(0, 0, 1920, 1160)}, {At(1920, 0, 1920, 1080), At(1920, 0, 1920, 1040)}},
       P(2500, 1150, 300, 200),
       P(2500, 840, 300, 200)},
      {"far edges beyond 32 bits", {kLaptop}, P(2147483647, 2147483600, 510, 380), P(1410, 660, 510, 380)},
      {"no monitor known", {}, P(5000, 5000, 300, 200), P(5000, 5000, 300, 200)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnMonitors(c.stored, c.monitors), c.placed) << c.what;
  }
}

TEST(WindowPlace, TheRestoredPlaceIsInScreenCoordinatesWhereverTheTaskBarIs) {
  struct Case {
    const char* what;
    Monitor monitor;
    Rect workspace;  // as GetWindowPlacement gives it
    Rect screen;
  };
  // The shift is the work area's corner less the monitor's own corner. A task bar 40 high at the
  // top turns 100 into 140; on the left monitor the shift is 0 across and 30 down, so -1000 stays
  // and 70 becomes 100. Bars at the right or bottom shift nothing.
  const std::vector<Case> cases = {
      {"task bar at the bottom", kLaptop, At(230, 140, 510, 380), At(230, 140, 510, 380)},
      {"task bar at the top",
       {At(0, 0, 1920, 1080), At(0, 40, 1920, 1040)},
       At(230, 100, 510, 380),
       At(230, 140, 510, 380)},
      {"task bar at the left",
       {At(0, 0, 1920, 1080), At(62, 0, 1858, 1080)},
       At(168, 140, 510, 380),
       At(230, 140, 510, 380)},
      {"task bar at the right",
       {At(0, 0, 1920, 1080), At(0, 0, 1858, 1080)},
       At(230, 140, 510, 380),
       At(230, 140, 510, 380)},
      {"second monitor left of the main one, task bar at its top",
       {At(-1280, 0, 1280, 1024), At(-1280, 30, 1280, 994)},
       At(-1000, 70, 510, 380),
       At(-1000, 100, 510, 380)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenFromWorkspace(c.workspace, c.monitor), c.screen) << c.what;
  }
}

// Windows suggests the frame scaled from the DPI the window was made at to
// the monitor's; Zandor makes its windows on the main monitor and then puts
// them at the stored place.
Place Suggested(const Place& frame, int fromDpi, int toDpi) {
  return P(frame.left, frame.top, ScaleLength(frame.width, fromDpi, toDpi),
           ScaleLength(frame.height, fromDpi, toDpi));
}

struct DpiPair {
  int mainMonitor;   // the window is made at this DPI
  int placeMonitor;  // the stored place lies on a monitor of this DPI
};

// Scales going up, going down and staying the same, since rounding acts differently in each
// direction.
const DpiPair kDpiPairs[] = {{96, 144}, {144, 96}, {96, 120}, {120, 96}, {144, 192}, {96, 96}};

TEST(WindowPlace, AStoredPlaceKeepsItsSizeStartAfterStartOnAMonitorOfAnotherScale) {
  for (const DpiPair& p : kDpiPairs) {
    const Place stored = P(2200, 150, 511, 381);
    Place kept = stored;
    // Each start takes the frame the last one left. If the suggestion were used instead, going
    // from 96 to 144 DPI would widen 511 to 767 and then to 1151.
    for (int start = 0; start < 3; ++start) {
      kept = FrameForNewDpi(Suggested(kept, p.mainMonitor, p.placeMonitor), kept, std::nullopt);
    }
    EXPECT_EQ(kept, stored) << "the whole table, " << p.mainMonitor << " to " << p.placeMonitor << " DPI";

    // The overlay has its design's size at the monitor's DPI, where it was stored.
    const Size overlay{ScaleLength(323, 96, p.placeMonitor), ScaleLength(94, 96, p.placeMonitor)};
    const Place overlayStored = P(2300, 40, overlay.width, overlay.height);
    // The overlay is made at the main monitor's size, so from 144 to 96 DPI it begins as 485 x 141
    // and must come out as 323 x 94.
    const Place made = P(2300, 40, ScaleLength(323, 96, p.mainMonitor), ScaleLength(94, 96, p.mainMonitor));
    EXPECT_EQ(FrameForNewDpi(Suggested(made, p.mainMonitor, p.placeMonitor), made, overlay), overlayStored)
        << "the overlay, " << p.mainMonitor << " to " << p.placeMonitor << " DPI";
  }
}

TEST(WindowPlace, AWindowDraggedOntoAMonitorOfAnotherScaleTakesTheSuggestion) {
  const Place suggested = P(1700, 300, 765, 570);
  EXPECT_EQ(FrameForNewDpi(suggested, std::nullopt, std::nullopt), suggested);
  // The fixed size counts only together with a place being restored; in a drag the suggestion wins
  // even when a size is given.
  EXPECT_EQ(FrameForNewDpi(suggested, std::nullopt, Size{485, 141}), suggested);
}

TEST(WindowPlace, AWidthThePlayerSetFollowsTheScaleAndComesBack) {
  struct Case {
    int pixels, fromDpi, toDpi, scaled;
  };
  // Halves are rounded away from zero: 112.5 becomes 113 and -4.5 becomes -5. A DPI of 0 leaves
  // the length as it is.
  const std::vector<Case> cases = {
      {180, 96, 144, 270}, {270, 144, 96, 180}, {101, 96, 120, 126}, {126, 120, 96, 101},
      {75, 96, 144, 113},  {50, 96, 96, 50},    {180, 0, 144, 180},  {-3, 96, 144, -5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleLength(c.pixels, c.fromDpi, c.toDpi), c.scaled)
        << c.pixels << " at " << c.fromDpi << " to " << c.toDpi << " DPI";
  }
  for (const DpiPair& p : kDpiPairs) {
    // Only scaling up and back is exact: the half pixel lost at most on the way up shrinks below a
    // half on the way down. The other way round, 1 at 144 DPI stays 1 at 96 and returns as 2.
    if (p.placeMonitor < p.mainMonitor) continue;
    for (int width = 1; width <= 600; ++width) {
      ASSERT_EQ(ScaleLength(ScaleLength(width, p.mainMonitor, p.placeMonitor), p.placeMonitor, p.mainMonitor),
                width)
          << width << " at " << p.mainMonitor << " to " << p.placeMonitor << " DPI and back";
    }
  }
}

}  // namespace
}  // namespace zandor::win
