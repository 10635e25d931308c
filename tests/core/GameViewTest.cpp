// In which view the game window measures its size, and where a recorded
// point lands, over displays that Wine 8 cannot show (it stretches no window
// and has one DPI for every monitor): Windows' scaling is modelled here.

#include "game/GameView.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "macros/ClickPoint.h"

namespace zandor {
namespace {

enum class Awareness { kUnaware, kSystem, kPerMonitor };

struct Display {
  const char* name;
  Awareness game;
  int layoutDpi;  // the game lays itself out for it: 880 wide at 96, 1320 at 144
  int systemDpi, monitorDpi;
  std::optional<GameView> view;  // in which the game measures 880 wide
};
void PrintTo(const Display& d, std::ostream* out) { *out << d.name; }

// The DPI of the game's own pixels, as GetDpiForWindow gives it.
int OwnDpi(const Display& d) {
  switch (d.game) {
    case Awareness::kUnaware: return 96;
    case Awareness::kSystem: return d.systemDpi;
    case Awareness::kPerMonitor: break;
  }
  return d.monitorDpi;
}

int MulDiv(int value, int numerator, int denominator) {
  const long long p = static_cast<long long>(value) * numerator;
  return static_cast<int>((p >= 0 ? p + denominator / 2 : p - denominator / 2) / denominator);
}

// Windows stretches a window from its own pixels to the monitor's, and shows
// it to a thread in the pixels of that thread's awareness.
int Physical(const Display& d, int own) { return MulDiv(own, d.monitorDpi, OwnDpi(d)); }
int Seen(const Display& d, int own, GameView view) {
  const int viewDpi = view == GameView::kDesign ? 96 : view == GameView::kSystem ? d.systemDpi : d.monitorDpi;
  return MulDiv(own, viewDpi, OwnDpi(d));
}

struct Size {
  int width, height;
};

class GameViewTest : public ::testing::TestWithParam<Display> {};

TEST_P(GameViewTest, MeasuresTheGameAndClicksWhereItWasRecorded) {
  const Display& d = GetParam();
  const int ownWidth = MulDiv(880, d.layoutDpi, 96), ownHeight = MulDiv(730, d.layoutDpi, 96);
  const std::optional<GameView> view = GameViewBySize([&](GameView v) {
    return Size{Seen(d, ownWidth, v), Seen(d, ownHeight, v)};
  });
  ASSERT_EQ(view, d.view);
  if (!view) return;
  // A point of the game's own pixels, recorded where the hook sees it
  // (physical pixels), goes back to where it was.
  const ClickPoint own{MulDiv(60, d.layoutDpi, 96), MulDiv(300, d.layoutDpi, 96)};
  const ClickPoint recorded{Physical(d, own.x), Physical(d, own.y)};
  EXPECT_EQ(ToGamePixels(recorded, *view, OwnDpi(d), d.monitorDpi), own);
}

const Display kDisplays[] = {
    {"AllAt100", Awareness::kUnaware, 96, 96, 96, GameView::kDesign},
    {"UnawareStretchedTo150", Awareness::kUnaware, 96, 144, 144, GameView::kDesign},
    {"UnawareOnA125MonitorOfA150System", Awareness::kUnaware, 96, 144, 120, GameView::kDesign},
    {"PerMonitorScalingItself", Awareness::kPerMonitor, 144, 96, 144, GameView::kDesign},
    {"PerMonitorNotScaling", Awareness::kPerMonitor, 96, 96, 144, GameView::kPhysical},
    {"SystemAwareScalingItself", Awareness::kSystem, 144, 144, 96, GameView::kDesign},
    {"SystemAwareOfA100SystemOnA150Monitor", Awareness::kSystem, 96, 96, 144, GameView::kDesign},
    // Stretched by Windows from the system's scale to the monitor's: 587 or
    // 1056 wide in the physical view, 587 or 704 in the design one.
    {"SystemAwareOfA150SystemOnA100Monitor", Awareness::kSystem, 96, 144, 96, GameView::kSystem},
    {"SystemAwareOfA125SystemOnA150Monitor", Awareness::kSystem, 96, 120, 144, GameView::kSystem},
    {"SystemAwareAt150Everywhere", Awareness::kSystem, 96, 144, 144, GameView::kPhysical},
    // Another window, 1100 wide in its own pixels: none.
    {"NotTheGame", Awareness::kPerMonitor, 120, 96, 144, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Displays, GameViewTest, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zandor
