// The windows scale with the screen's resolution. The suite runs once at
// 96 DPI with the others and once more in a Wine prefix set to 144 DPI.

#include <cstdlib>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

using DpiTest = ZandorTest;

int Scaled(int pixels96) { return MulDiv(pixels96, static_cast<int>(GetDpiForSystem()), 96); }

TEST_F(DpiTest, FormsAndControlsScaleWithTheScreen) {
  const int dpi = static_cast<int>(GetDpiForSystem());
  if (const char* expected = std::getenv("ZANDOR_E2E_DPI")) {
    ASSERT_EQ(dpi, std::atoi(expected)) << "the prefix's screen resolution";
  }
  auto scaled = [dpi](int pixels96) { return MulDiv(pixels96, dpi, 96); };
  Zandor app(folder());

  EXPECT_EQ(ClientSize(app.Main()).cx, scaled(154)) << "at " << dpi << " DPI";
  EXPECT_EQ(ClientSize(app.Main()).cy, scaled(90));
  EXPECT_EQ(ClientSize(app.Overlay()).cx, scaled(323));
  EXPECT_EQ(ClientSize(app.Overlay()).cy, scaled(94));

  struct Placed {
    HWND control;
    RECT at96;  // left, top, width, height
  };
  const Placed placed[] = {
      {app.MainControl(ids::kStatsButton), {8, 54, 137, 25}},
      {app.MainControl(ids::kNickBox), {8, 27, 136, 21}},
      {app.OverlayControl(ids::kFishBox), {109, 5, 160, 21}},
  };
  for (const Placed& p : placed) {
    const RECT r = RectInParent(p.control);
    EXPECT_EQ(r.left, scaled(p.at96.left));
    EXPECT_EQ(r.top, scaled(p.at96.top));
    EXPECT_EQ(r.right - r.left, scaled(p.at96.right));
    EXPECT_EQ(r.bottom - r.top, scaled(p.at96.bottom));
  }

  // Labels keep their height and grow with their text: the font scales too.
  const RECT heading = RectInParent(app.MainControl(ids::kNickCaption));
  EXPECT_EQ(heading.bottom - heading.top, scaled(13));
  EXPECT_GT(heading.right - heading.left, scaled(60));
}

TEST_F(DpiTest, DragStripScalesWithTheScreen) {
  folder().WriteIni(KeyIni(30, 40, 100, 100, "NewName"));
  Zandor app(folder());
  Click(app.MainControl(ids::kStatsButton));
  const int lastRow = Scaled(20);  // 30 at 144 DPI

  EXPECT_EQ(HitTest(app.Overlay(), 30 + 4, 40 + lastRow), HTCAPTION);
  EXPECT_NE(HitTest(app.Overlay(), 30 + 4, 40 + lastRow + 1), HTCAPTION);
}

}  // namespace
}  // namespace zandor::e2e
