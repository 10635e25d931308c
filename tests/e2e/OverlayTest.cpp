// The results overlay: the statistics switch, the modes, the popup menu's
// commands and the drag strip.

#include <string>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "tests/support/Input.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

using OverlayTest = ZandorTest;

constexpr char kShow[] = "Показать статистику";
constexpr char kHide[] = "Спрятать статистику";

TEST_F(OverlayTest, ShowLogButtonShowsAndHidesIt) {
  Zandor app(folder());
  HWND showLog = app.MainControl(ids::kStatsButton);

  Click(showLog);
  EXPECT_TRUE(IsWindowVisible(app.Overlay()));
  EXPECT_TRUE(ExStyle(app.Overlay()) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(app.Overlay(), GW_OWNER), app.Main());
  EXPECT_EQ(TopLeft(app.Overlay()), std::pair(10L, 10L));
  EXPECT_EQ(Text(showLog), kHide);

  Click(showLog);
  EXPECT_FALSE(IsWindowVisible(app.Overlay()));
  EXPECT_EQ(Text(showLog), kShow);
}

TEST_F(OverlayTest, OnlyModeKBLetsTheUserTypeTheFishName) {
  Zandor app(folder());
  Click(app.MainControl(ids::kStatsButton));
  HWND comboBox = app.OverlayControl(ids::kModeList);
  HWND fish = app.OverlayControl(ids::kFishBox);

  struct Step {
    int item;
    const char* mode;
    bool fishEnabled;
    const char* typed;  // typed into edit1 after the selection, or null
    const char* fish;
  };
  const Step steps[] = {
      {1, "MB", false, nullptr, "Карпа"},
      {2, "KB", true, "Щука", "Щука"},
      {0, "MK", false, nullptr, "Щука"},  // disabled, the name stays
      {2, "KB", true, nullptr, "Щука"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    SelectItem(comboBox, s.item);
    EXPECT_EQ(Text(comboBox), s.mode);
    EXPECT_EQ(IsWindowEnabled(fish) != FALSE, s.fishEnabled);
    if (s.typed) SetText(fish, s.typed);
    EXPECT_EQ(Text(fish), s.fish);
  }
  EXPECT_TRUE(IsWindowVisible(app.Overlay()));
}

// The feed watcher writes the four result labels; here the test writes them
// itself, so that the clear has something to empty.
TEST_F(OverlayTest, ClearEmptiesTheResultLabelsOnly) {
  Zandor app(folder());
  const int results[] = {ids::kOwnResult, ids::kPlace1Result, ids::kPlace2Result, ids::kPlace3Result};
  for (int id : results) SetText(app.OverlayControl(id), "Рыбак: 3");

  Command(app.Overlay(), ids::kMenuClear);
  for (int id : results) EXPECT_EQ(Text(app.OverlayControl(id)), "") << "label " << id;
  EXPECT_EQ(Text(app.OverlayControl(ids::kOwnCaption)), "Ваш улов:");
  EXPECT_EQ(Text(app.OverlayControl(ids::kPlace1Caption)), "1 место:");
  EXPECT_FALSE(IsWindowVisible(app.Overlay())) << "the statistics stay off";
  EXPECT_EQ(Text(app.MainControl(ids::kStatsButton)), kShow);
}

TEST_F(OverlayTest, HideCommandSwitchesTheStatisticsOff) {
  Zandor app(folder());
  HWND showLog = app.MainControl(ids::kStatsButton);
  Click(showLog);

  Command(app.Overlay(), ids::kMenuHide);
  EXPECT_FALSE(IsWindowVisible(app.Overlay()));
  EXPECT_EQ(Text(showLog), kShow);

  Click(showLog);
  EXPECT_TRUE(IsWindowVisible(app.Overlay())) << "one click switches them on again";
  EXPECT_EQ(Text(showLog), kHide);
}

// The top 21 pixel rows of the overlay's surface, labels included, act as a
// title bar; screen coordinates above the screen's top are negative.
class DragStripTest : public ZandorTestWithParam<int> {};

TEST_P(DragStripTest, IsTheTop21Rows) {
  const int top = GetParam();
  folder().WriteIni(KeyIni(30, top, 100, 100, "NewName"));
  Zandor app(folder());
  Click(app.MainControl(ids::kStatsButton));
  ASSERT_EQ(TopLeft(app.Overlay()), std::pair(30L, static_cast<long>(top)));

  struct Point {
    int x, y;  // within the overlay: plain surface or a label, never edit1 or ComboBox1
    bool caption;
  };
  const Point points[] = {
      {4, 0, true},     {4, 20, true},  {20, 12, true},   // over the label lb1
      {318, 20, true},  {4, 21, false}, {20, 35, false},  // over the label lb2
      {300, 93, false},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    const LRESULT hit = HitTest(app.Overlay(), 30 + p.x, top + p.y);
    if (p.caption) {
      EXPECT_EQ(hit, HTCAPTION);
    } else {
      EXPECT_NE(hit, HTCAPTION);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Overlay, DragStripTest, testing::Values(10, -50), [](const auto& info) {
  return info.param < 0 ? std::string("AboveTheScreen") : std::string("OnTheScreen");
});

// The popup menu of the process, open on the screen, or null.
HWND OpenMenu(const Process& process) {
  for (HWND menu : process.Windows(L"#32768")) {
    if (IsWindowVisible(menu)) return menu;
  }
  return nullptr;
}

TEST_F(OverlayTest, AltF4HidesItAsItsMenuDoesAndTheCloseSavesItsPlace) {
  folder().WriteIni(KeyIni(300, 200, 100, 100, "NewName"));
  Zandor app(folder());
  HWND showLog = app.MainControl(ids::kStatsButton);
  Click(showLog);
  ClickAt({300 + 20, 200 + 50});  // on its surface, below the strip
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == app.Overlay(); })) << "the click activates it";

  PressKeys({VK_MENU, VK_F4});
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(app.Overlay()); }));
  EXPECT_EQ(Text(showLog), kShow);
  ASSERT_TRUE(IsWindow(app.Overlay())) << "hidden, not destroyed";

  Click(showLog);
  EXPECT_TRUE(IsWindowVisible(app.Overlay())) << "the statistics come back on";
  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(300, 200, 100, 100, "NewName"));
}

// Right clicks with the real pointer: on the drag strip (over the heading),
// and below it; the menu opens at the pointer, and its first item is picked
// with the keyboard.
class RightClickTest : public ZandorTestWithParam<int> {};

TEST_P(RightClickTest, OpensTheMenuAtThePointer) {
  folder().WriteIni(KeyIni(300, 200, 100, 100, "NewName"));
  Zandor app(folder());
  HWND showLog = app.MainControl(ids::kStatsButton);
  Click(showLog);

  const POINT at{300 + 40, 200 + GetParam()};
  ClickAt(at, true);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = OpenMenu(app.process())) != nullptr; })) << "no menu";
  EXPECT_EQ(TopLeft(menu), std::pair(at.x, at.y));

  PressKeys({VK_DOWN});
  PressKeys({VK_RETURN});  // "Спрятать окно"
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(app.Overlay()); }));
  EXPECT_EQ(Text(showLog), kShow);
}

INSTANTIATE_TEST_SUITE_P(Overlay, RightClickTest, testing::Values(12, 50), [](const auto& info) {
  return info.param <= 20 ? std::string("OnTheStrip") : std::string("BelowTheStrip");
});

TEST_F(OverlayTest, ShiftF10OpensTheMenuAtItsCorner) {
  folder().WriteIni(KeyIni(300, 200, 100, 100, "NewName"));
  Zandor app(folder());
  Click(app.MainControl(ids::kStatsButton));
  ClickAt({300 + 20, 200 + 50});
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == app.Overlay(); }));

  PressKeys({VK_SHIFT, VK_F10});
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = OpenMenu(app.process())) != nullptr; })) << "no menu";
  EXPECT_EQ(TopLeft(menu), std::pair(300L, 200L));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return OpenMenu(app.process()) == nullptr; }));
  EXPECT_TRUE(IsWindowVisible(app.Overlay()));
}

TEST_F(OverlayTest, DraggedByItsTopStripItMovesAndTheCloseSavesThePlace) {
  folder().WriteIni(KeyIni(30, 40, 100, 100, "NewName"));
  Zandor app(folder());
  Click(app.MainControl(ids::kStatsButton));

  Drag({30 + 4, 40 + 20}, {30 + 4 + 150, 40 + 20 + 100});
  EXPECT_TRUE(WaitFor([&] { return TopLeft(app.Overlay()) == std::pair(180L, 140L); }))
      << "the overlay is at " << TopLeft(app.Overlay()).first << "," << TopLeft(app.Overlay()).second;

  app.Close();
  ASSERT_TRUE(app.WaitExit());
  EXPECT_EQ(folder().ReadIni(), KeyIni(180, 140, 100, 100, "NewName"));
}

}  // namespace
}  // namespace zandor::e2e
