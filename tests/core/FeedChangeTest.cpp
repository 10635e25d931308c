#include "feed/FeedChange.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

struct ChangeCase {
  const char* what;
  RememberedTexts prev;
  FeedTexts now;
  int newLines;
};

const ChangeCase kCases[] = {
    {"unchanged", {"A", "B", "C"}, {"A", "B", "C", "D"}, 0},
    {"only the bottom line differs", {"A", "B", "C"}, {"A", "B", "C", "X"}, 0},
    {"one new line", {"A", "B", "C"}, {"X", "A", "B", "C"}, 1},
    {"two new lines", {"A", "B", "C"}, {"X", "Y", "A", "B"}, 2},
    {"three new lines", {"A", "B", "C"}, {"X", "Y", "Z", "A"}, 3},
    {"four or more", {"A", "B", "C"}, {"W", "X", "Y", "Z"}, 4},
    {"a repeat of the top line", {"A", "B", "C"}, {"A", "A", "B", "C"}, 1},
    {"the old top twice below: the upper decides", {"A", "B", "C"}, {"X", "Y", "A", "A"}, 2},
    {"top unchanged, line below differs", {"A", "B", "C"}, {"A", "X", "C", "D"}, 4},
    {"first tick after start", {"", "", ""}, {"A", "B", "C", "D"}, 4},
    {"after clear: the first empty line below", {"", "B", "C"}, {"A", "B", "", "D"}, 2},
    {"game gone", {"A", "B", "C"}, {"", "", "", ""}, 4},
};

TEST(FeedChange, CountsNewLinesByWhereTheOldTopLineStandsNow) {
  for (const ChangeCase& c : kCases) EXPECT_EQ(NewLineCount(c.prev, c.now), c.newLines) << c.what;
}

// The game writes its lines top first: X enters as "X B C D" (the top line
// written, the others not yet moved), then "X A C D", "X A B D", "X A B C".
TEST(FeedSettler, CountsAChangeOnlyOnceItReadsTheSameTwice) {
  FeedSettler settler;
  const RememberedTexts prev{"A", "B", "C"};
  struct Read {
    FeedTexts feed;
    int handedOver;  // lines handed over after this read
  };
  const Read reads[] = {
      {{"X", "B", "C", "D"}, 0},  // half written: unsettled
      {{"X", "A", "C", "D"}, 0},
      {{"X", "A", "B", "C"}, 0},
      {{"X", "A", "B", "C"}, 1},  // the same again: one new line
  };
  for (const Read& r : reads) {
    const int newLines = NewLineCount(prev, r.feed);
    EXPECT_EQ(newLines > 0 && settler.Settled(r.feed) ? newLines : 0, r.handedOver) << r.feed[0] << r.feed[1];
  }
}

TEST(FeedSettler, AFeedBackAsRememberedStartsAfresh) {
  FeedSettler settler;
  const FeedTexts changed{"X", "A", "B", "C"};
  EXPECT_FALSE(settler.Settled(changed));
  settler.Forget();  // read as remembered in between: the change went away
  EXPECT_FALSE(settler.Settled(changed)) << "one read after the return is not yet settled";
  EXPECT_TRUE(settler.Settled(changed));
}

}  // namespace
}  // namespace zandor
