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

// Reads of the feed A B C D, remembered as A B C, each a little later than
// the one before (longer than the game takes between two of its writes), and
// the lines each hands over.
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
      {{"X", "A", "B", "D"}, {"X"}},
      {{"X", "A", "B", "C"}, {}}},
     {"X", "A", "B"}},
    {"one line written bottom first: a copy of the old top line is not yet new",
     {{{"A", "B", "C", "C"}, {}},
      {{"A", "B", "B", "C"}, {}},
      {{"A", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
    {"two lines written top first",
     {{{"Y", "B", "C", "D"}, {}},
      {{"Y", "X", "C", "D"}, {}},
      {{"Y", "X", "A", "D"}, {}},
      {{"Y", "X", "A", "B"}, {"Y", "X"}}},
     {"Y", "X", "A"}},
    {"four lines in one step",
     {{{"W", "X", "Y", "Z"}, {}}, {{"W", "X", "Y", "Z"}, {"W", "X", "Y", "Z"}}},
     {"W", "X", "Y"}},
    {"a new top line overwritten before it was confirmed counts on its own",
     {{{"X", "B", "C", "D"}, {}},
      {{"Y", "A", "B", "C"}, {"X"}},
      {{"Y", "X", "B", "C"}, {}},
      {{"Y", "X", "A", "C"}, {"Y"}}},
     {"Y", "X", "A"}},
    {"new lines pushed down by a newer one before they were confirmed count at once",
     {{{"Y", "X", "A", "B"}, {}}, {{"Z", "Y", "X", "A"}, {"Y", "X"}}, {{"Z", "Y", "X", "A"}, {"Z"}}},
     {"Z", "Y", "X"}},
    {"of a replaced read with a line twice only the top line counts",
     {{{"X", "X", "A", "B"}, {}}, {{"Y", "X", "X", "A"}, {"X"}}, {{"Y", "X", "A", "B"}, {"Y"}}},
     {"Y", "X", "A"}},
    {"the old top line gone from a half-written read is no line of its own",
     {{{"A", "B", "B", "C"}, {}}, {{"W", "X", "Y", "Z"}, {}}, {{"W", "X", "Y", "Z"}, {"W", "X", "Y", "Z"}}},
     {"W", "X", "Y"}},
    {"a burst written from the bottom, its top line replaced before a read confirmed it: each line once",
     {{{"Y", "Y", "X", "A"}, {}},
      {{"Z", "Y", "X", "A"}, {"Y", "X"}},
      {{"Z", "Y", "X", "A"}, {"Z"}},
      {{"Z", "Y", "X", "A"}, {}},
      {{"Z", "Y", "X", "A"}, {}}},
     {"Z", "Y", "X"}},
    {"a feed back as remembered starts afresh",
     {{{"X", "A", "B", "C"}, {}},
      {{"A", "B", "C", "D"}, {}},
      {{"X", "A", "B", "C"}, {}},
      {{"X", "A", "B", "C"}, {"X"}}},
     {"X", "A", "B"}},
};

// The reads of one game window, 50 ms apart, each taking 1 ms.
class Reads {
 public:
  std::vector<std::string> Read(FeedSettler& settler, RememberedTexts& prev, const FeedTexts& feed) {
    at_ += 50'000;
    return settler.Read(prev, feed, 1, {at_, at_ + 1'000});
  }

 private:
  int64_t at_ = 0;
};

TEST(FeedSettler, HandsOverNewLinesOnceASecondReadConfirmsThem) {
  for (const SettleCase& c : kSettleCases) {
    SCOPED_TRACE(c.what);
    FeedSettler settler;
    Reads reads;
    RememberedTexts prev{"A", "B", "C"};
    for (size_t i = 0; i < c.reads.size(); ++i) {
      EXPECT_EQ(reads.Read(settler, prev, c.reads[i].feed), c.reads[i].handedOver) << "read " << i + 1;
    }
    EXPECT_EQ(prev, c.after);
    EXPECT_FALSE(settler.Confirming());
  }
}

// The overlay's clear forgets the remembered top line between a read and its
// confirmation: the four lines then shown count again, as after any clear,
// once a read made after the clear is confirmed.
TEST(FeedSettler, AClearBeforeTheConfirmationCountsTheShownLinesAgainOnce) {
  FeedSettler settler;
  Reads reads;
  RememberedTexts prev{"A", "B", "C"};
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
