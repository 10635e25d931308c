#include <gtest/gtest.h>

#include <vector>

#include "stats/Cp1251.h"
#include "stats/CatchTable.h"

namespace zandor {
namespace {

const std::string_view kNick = "Крючок"_cp;
const std::string_view kEmptySlot = " поймал 0 рыбы."_cp;

// The feed of the catch-table examples, in the order the lines arrive.
const std::string_view kFeed[] = {
    "Поплавок поймал Карпа 2,5 кг"_cp, "Крючок поймал Окуня 350 грамм"_cp, "Крючок поймал Карпа 3,1 кг"_cp,
    "Леска поймал Карпа 3,1 кг"_cp,    "Поплавок: всем привет"_cp,         "Леска поймал Карпа 4 кг"_cp,
};

struct Expected {
  std::string_view own;
  std::string_view places[3];
};

// Everything a caller can observe, for "nothing changed" comparisons.
struct Snapshot {
  std::vector<std::string> lines;
  std::vector<int32_t> counts;
  std::vector<double> weights;
  int32_t ownCount;
  double ownWeight;
  std::string ownText;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const CatchTable& t) {
  Snapshot s{{}, {}, {}, t.OwnCount(), t.OwnBestWeight(), t.OwnText()};
  for (int i = 0; i < CatchTable::kSlots; ++i) {
    s.lines.push_back(t.BestLine(i));
    s.counts.push_back(t.CatchCount(i));
    s.weights.push_back(t.BestWeight(i));
  }
  return s;
}

class CatchTableTest : public ::testing::Test {
 protected:
  // The same calls the overlay makes when its mode changes.
  void Mode(bool countMode, std::string_view filter) {
    table.SetCountMode(countMode ? CountMode::kCatches : CountMode::kHeaviest);
    table.SetFishFilter(filter);
    table.Clear();
    table.SetNick(kNick);
  }

  void ExpectTexts(const Expected& e, size_t step) {
    SCOPED_TRACE("after line " + std::to_string(step));
    EXPECT_EQ(Cp1251ToUtf8(table.OwnText()), Cp1251ToUtf8(e.own));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Cp1251ToUtf8(table.EntryText(i)), Cp1251ToUtf8(e.places[i])) << "place " << i + 1;
    }
  }

  void Replay(const std::vector<Expected>& expected) {
    ExpectTexts(expected[0], 0);
    for (size_t i = 0; i < std::size(kFeed); ++i) {
      table.AddLine(kFeed[i]);
      ExpectTexts(expected[i + 1], i + 1);
    }
  }

  CatchTable table;
};

TEST_F(CatchTableTest, CountModeRanksByCatchesAndKeepsEarlierEqualsAhead) {
  Mode(true, " ");
  const auto p1 = "Поплавок поймал 1 рыбы."_cp, k1 = "Крючок поймал 1 рыбы."_cp,
             k2 = "Крючок поймал 2 рыбы."_cp, l1 = "Леска поймал 1 рыбы."_cp, l2 = "Леска поймал 2 рыбы."_cp;
  Replay({
      {"Крючок поймал 0 рыбы."_cp, {kEmptySlot, kEmptySlot, kEmptySlot}},
      {"Крючок поймал 0 рыбы."_cp, {p1, kEmptySlot, kEmptySlot}},
      {k1, {p1, k1, kEmptySlot}},
      {k2, {k2, p1, kEmptySlot}},
      {k2, {k2, p1, l1}},
      {k2, {k2, p1, l1}},
      {k2, {k2, l2, p1}},
  });
  EXPECT_EQ(table.Count(), 3);
  EXPECT_DOUBLE_EQ(table.BestWeight(1), 4);
}

TEST_F(CatchTableTest, WeightModeRanksByHeaviestCatchAndShowsWholeLines) {
  Mode(false, " ");
  const auto& f = kFeed;
  Replay({
      {"", {"", "", ""}},
      {"", {f[0], "", ""}},
      {f[1], {f[0], f[1], ""}},
      {f[2], {f[2], f[0], ""}},
      {f[2], {f[2], f[3], f[0]}},
      {f[2], {f[2], f[3], f[0]}},
      {f[2], {f[5], f[2], f[0]}},
  });
}

TEST_F(CatchTableTest, FishFilterDecidesEntriesAndBestLinesButNotCounts) {
  Mode(false, "Карпа"_cp);
  table.AddLine(kFeed[0]);
  table.AddLine(kFeed[1]);  // another fish: counted for the user, no entry
  EXPECT_EQ(table.OwnCount(), 1);
  EXPECT_EQ(table.OwnText(), "");
  EXPECT_EQ(table.Count(), 1);

  table.AddLine(kFeed[2]);
  EXPECT_EQ(table.OwnCount(), 2);
  EXPECT_EQ(table.OwnText(), kFeed[2]);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.BestLine(0), kFeed[2]);  // rose past Поплавок
  EXPECT_EQ(table.CatchCount(0), 1);       // the perch before it is not in the table

  // Filter matching ignores case, Cyrillic included; a heavier catch of
  // another fish is counted but does not become the best line.
  table.AddLine("Крючок поймал КАРПА 3,5 кг"_cp);
  table.AddLine("Крючок поймал Сома 9 кг"_cp);
  EXPECT_EQ(table.CatchCount(0), 3);
  EXPECT_DOUBLE_EQ(table.BestWeight(0), 3.5);
  EXPECT_DOUBLE_EQ(table.OwnBestWeight(), 3.5);
}

TEST_F(CatchTableTest, EmptyFilterCreatesNoEntriesButCountsTheUser) {
  Mode(false, "");
  for (auto line : kFeed) table.AddLine(line);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.OwnCount(), 2);
  EXPECT_EQ(table.OwnText(), "");
}

TEST_F(CatchTableTest, LinesThatAreNoCatchesChangeNothing) {
  Mode(true, " ");
  table.AddLine(kFeed[1]);
  const Snapshot before = Snap(table);
  for (auto line : {"Крючок: поймал 3,1 кг"_cp, "Крючок поймал Карпа 0,0 кг"_cp, "Крючок поймал Карпа"_cp,
                    std::string_view{}}) {
    table.AddLine(line);
    EXPECT_EQ(Snap(table), before) << Cp1251ToUtf8(line);
  }
  // A weight that does not convert fails before anything changes, every time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_THROW(table.AddLine("Крючок поймал Карпа 2.5 кг"_cp), EConvertError);
    EXPECT_EQ(Snap(table), before);
  }
}

TEST_F(CatchTableTest, EqualCatchIsCountedButKeepsTheEarlierBestLine) {
  Mode(false, " ");
  table.AddLine("Крючок поймал Карпа 3,1 кг"_cp);
  table.AddLine("Крючок поймал Сазана 3,1 кг"_cp);
  EXPECT_EQ(table.CatchCount(0), 2);
  EXPECT_EQ(table.BestLine(0), "Крючок поймал Карпа 3,1 кг"_cp);
  EXPECT_EQ(table.OwnText(), "Крючок поймал Карпа 3,1 кг"_cp);
  // A negative weight counts like a positive one.
  table.AddLine("Крючок поймал Карпа - -5 кг"_cp);
  EXPECT_EQ(table.CatchCount(0), 3);
}

TEST_F(CatchTableTest, NamesAndNicknameCompareExactly) {
  Mode(true, " ");
  table.SetNick("Крючок "_cp);  // a trailing blank matches no line
  table.AddLine("Крючок поймал Карпа 1 кг"_cp);
  table.AddLine("крючок поймал Карпа 1 кг"_cp);
  EXPECT_EQ(table.OwnCount(), 0);
  EXPECT_EQ(table.Count(), 2);  // two players differing in case

  // With an empty nickname, a line with no name counts as the user's.
  table.SetNick("");
  table.AddLine(" Карп 1 кг"_cp);
  EXPECT_EQ(table.OwnCount(), 1);
}

TEST_F(CatchTableTest, ClearKeepsModeAndFilterButForgetsTheNickname) {
  Mode(false, "Карпа"_cp);
  table.AddLine(kFeed[2]);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  CatchTable fresh;
  fresh.SetCountMode(CountMode::kHeaviest);
  EXPECT_EQ(Snap(table), Snap(fresh));
  EXPECT_EQ(table.Mode(), CountMode::kHeaviest);
  EXPECT_EQ(table.FishFilter(), "Карпа"_cp);
  table.SetCountMode(CountMode::kCatches);
  EXPECT_EQ(table.OwnText(), " поймал 0 рыбы."_cp);
}

TEST_F(CatchTableTest, ModeSwitchWithoutClearReordersOnlyWhatTheNextPassVisits) {
  Mode(true, " ");
  table.AddLine("А поймал Карпа 1 кг"_cp);
  table.AddLine("А поймал Карпа 1 кг"_cp);
  table.AddLine("Б поймал Карпа 5 кг"_cp);
  table.SetCountMode(CountMode::kHeaviest);
  EXPECT_EQ(PlayerOf(table.BestLine(0)), "А"_cp);  // not reordered yet
  table.AddLine("В поймал Карпа 2 кг"_cp);         // the pass runs from the last slot up
  EXPECT_EQ(PlayerOf(table.BestLine(0)), "Б"_cp);
  EXPECT_EQ(PlayerOf(table.BestLine(1)), "А"_cp);  // В (2 kg) never meets А (1 kg)
  EXPECT_EQ(PlayerOf(table.BestLine(2)), "В"_cp);
}

TEST_F(CatchTableTest, FullTableGivesTheLastSlotToANewcomerWhoCanStillRise) {
  Mode(false, " ");
  for (int i = 0; i < CatchTable::kSlots; ++i) {
    table.AddLine(std::string("Игрок"_cp) + std::to_string(i) + std::string(" поймал Карпа "_cp) +
                  std::to_string(40 - i) + std::string(" кг"_cp));
  }
  ASSERT_EQ(table.Count(), 30);
  table.AddLine("Новичок поймал Карпа 39,5 кг"_cp);
  EXPECT_EQ(table.Count(), 30);
  EXPECT_EQ(PlayerOf(table.BestLine(1)), "Новичок"_cp);
  EXPECT_EQ(PlayerOf(table.BestLine(29)), "Игрок28"_cp);  // Игрок29 made room
  for (int i = 0; i < 30; ++i) EXPECT_NE(PlayerOf(table.BestLine(i)), "Игрок29"_cp);

  // A light newcomer takes the last slot and stays there.
  table.AddLine("Малёк поймал Карпа 1 кг"_cp);
  EXPECT_EQ(PlayerOf(table.BestLine(29)), "Малёк"_cp);
  EXPECT_EQ(table.CatchCount(29), 1);
}

}  // namespace
}  // namespace zandor
