#include "macros/ClickPoint.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

TEST(ClickPointTest, PackedPointsKeepTheirSignInSixteenBits) {
  struct Case {
    ClickPoint point;
    uint32_t packed;
  };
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
  for (int32_t slot : {0, 4, -1, 65537}) EXPECT_FALSE(KeysOfSlot(slot)) << slot;
}

}  // namespace
}  // namespace zandor
