// Tapline's decisions, event by event, with the game in front or not.

#include "tapline/Gestures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tapline {

// Printed by GoogleTest, so found beside the type.
void PrintTo(const Decision& d, std::ostream* out) {
  *out << (d.swallow ? "swallow" : "pass");
  if (d.notify) *out << " post(" << d.notify->code << ", 0x" << std::hex << d.notify->value << ")";
}

namespace {

constexpr unsigned kF5 = 0x74, kF6 = 0x75, kF7 = 0x76, kF8 = 0x77, kF9 = 0x78;
constexpr unsigned kNumpad2 = 0x62;

const Decision kPass{};
const Decision kSwallow{true, std::nullopt};
Decision Posts(unsigned code, std::uint32_t value) { return {true, Notification{code, value}}; }

// One event and what Tapline should do with it.
struct Step {
  bool mouse;  // middle button, else key
  unsigned vk;
  bool down;
  bool gameInFront;
  Decision expected;
};
Step Key(unsigned vk, bool down, bool inFront, Decision d) { return {false, vk, down, inFront, d}; }
Step Middle(bool down, bool inFront, Decision d) { return {true, 0, down, inFront, d}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
  int canActAsked;  // how often the foreground was asked for
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class GesturesTest : public ::testing::TestWithParam<Case> {};

TEST_P(GesturesTest, DecidesEachEvent) {
  Gestures gestures;
  int asked = 0;
  int index = 0;
  for (const Step& s : GetParam().steps) {
    const auto canAct = [&] {
      ++asked;
      return s.gameInFront;
    };
    const Decision d =
        s.mouse ? gestures.Middle(s.down, -20, 300, canAct) : gestures.Key(s.vk, s.down, canAct);
    EXPECT_EQ(d, s.expected) << "step " << index;
    ++index;
  }
  EXPECT_EQ(asked, GetParam().canActAsked);
}

constexpr std::uint32_t kPoint = 0x012CFFECu;  // (-20, 300)

const Case kCases[] = {
    {"MiddleClickRecords", {Middle(true, true, Posts(kRecord, kPoint)), Middle(false, true, kSwallow)}, 1},
    {"MiddleClickElsewherePasses", {Middle(true, false, kPass), Middle(false, true, kPass)}, 1},
    // The up follows its down, whatever is in front by then.
    {"UpOfARecordIsSwallowedAfterASwitch",
     {Middle(true, true, Posts(kRecord, kPoint)), Middle(false, false, kSwallow)},
     1},
    {"ReplayKeys",
     {Key(kF6, true, true, Posts(kReplay, 1)), Key(kF6, false, true, kSwallow),
      Key(kF7, true, true, Posts(kReplay, 2)), Key(kF7, false, true, kSwallow),
      Key(kF8, true, true, Posts(kReplay, 3)), Key(kF8, false, true, kSwallow)},
     3},
    {"AutoRepeatOncePerPress",
     {Key(kF8, true, true, Posts(kReplay, 3)), Key(kF8, true, true, kSwallow), Key(kF8, true, true, kSwallow),
      Key(kF8, false, true, kSwallow), Key(kF8, true, true, Posts(kReplay, 3))},
     2},
    // A press that began elsewhere stays the other window's, repeats and up included.
    {"PressBegunElsewhereStaysThere",
     {Key(kF6, true, false, kPass), Key(kF6, true, true, kPass), Key(kF6, false, true, kPass)},
     1},
    {"TwoKeysHeldTogether",
     {Key(kF6, true, true, Posts(kReplay, 1)), Key(kF7, true, true, Posts(kReplay, 2)),
      Key(kF6, false, true, kSwallow), Key(kF7, true, true, kSwallow), Key(kF7, false, true, kSwallow)},
     2},
    // Ordinary keys never ask for the foreground.
    {"OtherKeysPassUnasked",
     {Key(kF5, true, true, kPass), Key(kF9, true, true, kPass), Key(kNumpad2, true, true, kPass),
      Key(kNumpad2, false, true, kPass), Key(kF5, false, true, kPass)},
     0},
    {"StrayUpsPass", {Key(kF6, false, true, kPass), Middle(false, true, kPass)}, 0},
};

INSTANTIATE_TEST_SUITE_P(Tapline, GesturesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackPointTest, KeepsTheLow16BitsOfEachHalf) {
  EXPECT_EQ(PackPoint(100, 500), 0x01F40064u);
  EXPECT_EQ(PackPoint(-1, -1), 0xFFFFFFFFu);
  EXPECT_EQ(PackPoint(-20, 300), kPoint);
  EXPECT_EQ(PackPoint(32767, -32768), 0x80007FFFu);
}

}  // namespace
}  // namespace tapline
