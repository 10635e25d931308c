/*
 * Checks the number work behind click points with tables of plain values: packing a point into 32
 * bits and back, picking a slot from three key states, looking up the slot's key names, and
 * turning physical offsets into the game's own pixels.
 */
#include "macros/ClickPoint.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

TEST(ClickPointTest, PackedPointsKeepTheirSignInSixteenBits) {
  struct Case {
    ClickPoint point;
    uint32_t packed;
  };
  // x fills the low word and y the high word: 60 is 0x003C and 300 is 0x012C, giving 0x012C003C.
  // Unpacking must extend the sign, or -5 would come back as 65531.
  const Case cases[] = {
      {{60, 300}, 0x012C003C},
      {{-5, 0}, 0x0000FFFB},
      {{0, -1}, 0xFFFF0000},
      {{-32768, 32767}, 0x7FFF8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(PackClientPoint(c.point), c.packed);
    EXPECT_EQ(UnpackScreenPoint(c.packed), c.point) << "a screen position left of or above the main monitor";
  }
  // Offsets beyond 16 bits keep only their low bits, as the message does.
  EXPECT_EQ(PackClientPoint({70000, -70000}), 0xEE901170u);
}

// The highest-numbered held key wins; slot 1 is also the answer when none is held.
TEST(ClickPointTest, TheLastHeldNumberPadKeyChoosesTheSlot) {
  EXPECT_EQ(ChooseSlot(false, false, false), 1);
  EXPECT_EQ(ChooseSlot(true, false, false), 1);
  EXPECT_EQ(ChooseSlot(true, true, false), 2);
  EXPECT_EQ(ChooseSlot(false, true, true), 3);
  EXPECT_EQ(ChooseSlot(true, true, true), 3);
  EXPECT_EQ(ChooseSlot(true, false, true), 3);
}

TEST(ClickPointTest, OnlySlotsOneToThreeHaveKeys) {
  EXPECT_EQ(KeysOfSlot(2)->x, "X2");
  EXPECT_EQ(KeysOfSlot(3)->y, "Y3");
  // 65537 is 0x10001, which cut to 16 bits would pass for slot 1.
  for (int32_t slot : {0, 4, -1, 65537}) EXPECT_FALSE(KeysOfSlot(slot)) << slot;
}

// A point recorded in physical pixels lands where it was recorded only once it
// is in the pixels the game takes posted clicks in.
TEST(ClickPointTest, RecordedOffsetsGoIntoTheGamesOwnPixels) {
  struct Case {
    const char* what;
    ClickPoint physical;
    GameView view;
    int gameDpi, monitorDpi;
    ClickPoint own;
  };
  // Outside the physical view an offset is scaled by gameDpi / monitorDpi: 90 * 96 / 144 = 60, and
  // -7 gives -4.67, rounded to -5. The physical view, or a monitor DPI of 0, leaves it unchanged.
  const Case cases[] = {
      {"a DPI-unaware game stretched to 150 %", {90, 450}, GameView::kDesign, 96, 144, {60, 300}},
      {"the same, left of and above the target", {-7, -45}, GameView::kDesign, 96, 144, {-5, -30}},
      {"a game that scales itself", {90, 450}, GameView::kDesign, 144, 144, {90, 450}},
      {"a system-aware game of 150 % on a 100 % monitor", {40, 200}, GameView::kDesign, 144, 96, {60, 300}},
      {"the same, found in the system's view", {40, 200}, GameView::kSystem, 144, 96, {60, 300}},
      {"a per-monitor game on a 125 % monitor", {75, 375}, GameView::kDesign, 120, 120, {75, 375}},
      {"a DPI-aware game that does not scale", {60, 300}, GameView::kPhysical, 144, 144, {60, 300}},
      {"an unaware game that nothing stretches", {60, 300}, GameView::kPhysical, 96, 144, {60, 300}},
      {"rounded half away from zero", {1, -1}, GameView::kDesign, 96, 192, {1, -1}},
      {"the monitor's DPI not known", {90, 450}, GameView::kDesign, 96, 0, {90, 450}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToGamePixels(c.physical, c.view, c.gameDpi, c.monitorDpi), c.own) << c.what;
  }
}

}  // namespace
}  // namespace zandor
