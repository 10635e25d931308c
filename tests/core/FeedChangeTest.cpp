#include "feed/FeedChange.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

// Reads of one game window, each 50 ms after the one before (longer than the
// game takes between two of its writes), after the feed A B C D was counted,
// and the lines each hands over.
struct Read {
  FeedTexts feed;
  std::vector<std::string> handedOver;
};

struct SettleCase {
  const char* what;
  std::vector<Read> reads;
  RememberedTexts after;
};

const SettleCase kSettleCases[] = {
    {"one line written top first: the new line above the old top line twice",
     {{{"X", "B", "C", "D"}, {}},
      {{"X", "A", "C", "D"}, {}},
      {{"X", "A", "B", "D"}, {}},
      {{"X", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
    {"one line written bottom first: a copy of the old top line is not yet new",
     {{{"A", "B", "C", "C"}, {}},
      {{"A", "B", "B", "C"}, {}},
      {{"A", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
    {"the old top line again: it counts once the top label and any write that changes nothing are surely done",
     {{{"A", "A", "B", "C"}, {}}, {{"A", "A", "B", "C"}, {}}, {{"A", "A", "B", "C"}, {}}, {{"A", "A", "B", "C"}, {"A"}}},
     {"A", "A", "B"}},
    {"two lines written top first",
     {{{"Y", "B", "C", "D"}, {}},
      {{"Y", "X", "C", "D"}, {}},
      {{"Y", "X", "A", "D"}, {}},
      {{"Y", "X", "A", "B"}, {}},
      {{"Y", "X", "A", "B"}, {"Y", "X"}}},
     {"Y", "X", "A"}},
    {"four lines in one step", {{{"W", "X", "Y", "Z"}, {}}, {{"W", "X", "Y", "Z"}, {"W", "X", "Y", "Z"}}}, {"W", "X", "Y"}},
    {"four lines under the old top line, the newest the same line again",
     {{{"A", "X", "Y", "Z"}, {}}, {{"A", "X", "Y", "Z"}, {"A", "X", "Y", "Z"}}},
     {"A", "X", "Y"}},
    {"a new top line pushed down before it was confirmed counts on its own",
     {{{"X", "A", "B", "C"}, {}}, {{"Y", "X", "A", "B"}, {"X"}}, {{"Y", "X", "A", "B"}, {"Y"}}},
     {"Y", "X", "A"}},
    {"a half-written read left by its top line moving on counts only the top line",
     {{{"X", "B", "C", "D"}, {}}, {{"Y", "X", "A", "B"}, {"X"}}, {{"Y", "X", "A", "B"}, {"Y"}}},
     {"Y", "X", "A"}},
    {"a feed back as remembered counts nothing",
     {{{"X", "A", "B", "C"}, {}},
      {{"A", "B", "C", "D"}, {}},
      {{"X", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
    {"a feed blank and back with the same lines counts nothing and no empty line",
     {{{"", "", "", ""}, {}}, {{"", "", "", ""}, {}}, {{"A", "B", "C", "D"}, {}}, {{"A", "B", "C", "D"}, {}}},
     {"A", "B", "C"}},
    {"a feed blank and back with a new line over the old ones counts the new one",
     {{{"", "", "", ""}, {}}, {{"X", "A", "B", "C"}, {}}, {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
};

// The reads of one game window, `at` apart, each pass taking 1 ms; the feed
// stands still while it is read unless `passes` says what each pass shows.
class Reads {
 public:
  std::vector<std::string> Read(FeedSettler& settler, RememberedTexts& prev, const FeedTexts& feed,
                                uintptr_t window = 1, std::vector<FeedTexts> passes = {}) {
    at_ += 50'000;
    int64_t clock = at_;
    size_t pass = 0;
    return settler.Read(
        prev,
        [&] {
          clock += 1'000;
          const FeedTexts& shown = pass < passes.size() ? passes[pass] : feed;
          ++pass;
          return FeedRead{shown, {clock - 1'000, clock}};
        },
        window);
  }

 private:
  int64_t at_ = 0;
};

// A settler that counted the feed A B C D.
struct Counted {
  Counted() {
    reads.Read(settler, prev, kFeed);
    EXPECT_EQ(reads.Read(settler, prev, kFeed), (std::vector<std::string>{"A", "B", "C", "D"}));
  }
  static constexpr FeedTexts kFeed{"A", "B", "C", "D"};
  FeedSettler settler;
  Reads reads;
  RememberedTexts prev;
};

class FeedSettlerTest : public testing::Test, protected Counted {};

TEST(FeedSettler, HandsOverNewLinesOnceASecondReadConfirmsThem) {
  for (const SettleCase& c : kSettleCases) {
    SCOPED_TRACE(c.what);
    Counted counted;
    for (size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(counted.reads.Read(counted.settler, counted.prev, c.reads[i].feed), c.reads[i].handedOver)
          << "read " << i + 1;
    }
    EXPECT_EQ(counted.prev, c.after);
    EXPECT_FALSE(counted.settler.Confirming());
  }
}

// The labels are read one by one, so a pass can fall across a write: a read
// counts only where two passes in a row agree.
TEST_F(FeedSettlerTest, UsesAReadOnlyWhereTwoPassesAgree) {
  const FeedTexts now{"X", "A", "B", "C"};
  // Three passes, none like the one before: no read, another shortly.
  EXPECT_TRUE(reads.Read(settler, prev, now, 1, {{"X", "B", "D", "D"}, {"X", "A", "C", "D"}, {"X", "A", "B", "D"}})
                  .empty());
  EXPECT_TRUE(settler.Confirming());
  // The second and third agree: a read, which the next one confirms.
  EXPECT_TRUE(reads.Read(settler, prev, now, 1, {{"X", "A", "B", "D"}}).empty());
  EXPECT_EQ(reads.Read(settler, prev, now), (std::vector<std::string>{"X"}));
}

// The game makes its window anew with the same lines, or another game window
// comes up and goes: no line counts again.
TEST_F(FeedSettlerTest, AWindowMadeAnewOrLeftAndFoundAgainCountsNothingAgain) {
  const FeedTexts other{"V", "W", "Y", "Z"};
  EXPECT_TRUE(reads.Read(settler, prev, Counted::kFeed, 2).empty());
  reads.Read(settler, prev, other, 3);
  EXPECT_EQ(reads.Read(settler, prev, other, 3), (std::vector<std::string>{"V", "W", "Y", "Z"}));
  EXPECT_TRUE(reads.Read(settler, prev, Counted::kFeed, 2).empty());
  EXPECT_TRUE(reads.Read(settler, prev, Counted::kFeed, 2).empty());
  const FeedTexts next{"A", "A", "B", "C"};  // the same line again, in the window made anew
  for (int i = 0; i < 4; ++i) reads.Read(settler, prev, next, 2);
  EXPECT_EQ(prev, (RememberedTexts{"A", "A", "B"}));
}

// The overlay's clear forgets the remembered top line between a read and its
// confirmation: the four lines then shown count again, as after any clear,
// once a read made after the clear is confirmed.
TEST_F(FeedSettlerTest, AClearBeforeTheConfirmationCountsTheShownLinesAgainOnce) {
  const FeedTexts feed{"X", "A", "B", "C"};
  EXPECT_TRUE(reads.Read(settler, prev, feed).empty());
  EXPECT_TRUE(settler.Confirming());
  prev[0].clear();
  EXPECT_TRUE(reads.Read(settler, prev, feed).empty());
  EXPECT_EQ(reads.Read(settler, prev, feed), (std::vector<std::string>{"X", "A", "B", "C"}));
  EXPECT_TRUE(reads.Read(settler, prev, feed).empty());
}

}  // namespace
}  // namespace zandor
