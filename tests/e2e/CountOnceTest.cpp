// Every catch counted once against a game that writes its feed label by label:
// bursts with the next catch close behind, the same catch again and again,
// the feed blanked and back, a second game window coming up above the first,
// and a clear or a fish name typed while a burst is written. Counts are read
// from "Вся таблица", which shows each player's catches.

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "table/WholeTableIds.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TableCounts.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr int kModeMK = 0;
constexpr int kModeKB = 2;

class CountOnceTest : public GameAndZandorTest {
 protected:
  // Starts the game with `gameArgs` and `feed` (top line first) in it, then
  // Zandor with the mode, the statistics on and "Вся таблица" open.
  void Start(const std::wstring& gameArgs, const std::vector<std::string>& feed = {}, int mode = kModeMK) {
    StartGame(L"Рыбалка", gameArgs);
    if (!feed.empty() && !game().SetLines(feed)) throw std::runtime_error("the game took no lines");
    StartZandor();
    SelectItem(app().OverlayControl(ids::kModeList), mode);
    Click(app().MainControl(ids::kStatsButton));
    Command(app().Overlay(), ids::kMenuWholeTable);
    if (!WaitFor([&] {
          return (table_ = FindWindowW(ids::kWholeTableClass, nullptr)) && IsWindowVisible(table_);
        })) {
      throw std::runtime_error("no table window");
    }
  }

  // Each player's catches as "Вся таблица" shows them.
  Counts Shown() const { return CountsShown(GetDlgItem(table_, ids::kWholeTableList)); }

  testing::AssertionResult Show(const Counts& want) const {
    return ListShows(GetDlgItem(table_, ids::kWholeTableList), want);
  }

  // The game's feed line k (0: the top) as a reader finds it.
  std::string GameLine(int k) const {
    static constexpr POINT kLines[] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};
    const HWND panel = ChildWindowFromPoint(game().Window(), {1, 1});
    return Text(ChildWindowFromPoint(panel, kLines[k]));
  }

  // A script of `lines` for the game, each after its delay, and the game's
  // log of what it posted.
  std::wstring Script(const std::vector<std::pair<int, std::string>>& lines) const {
    std::string text;
    for (const auto& [delay, line] : lines) text += std::to_string(delay) + "\t" + line + "\n";
    const std::wstring file = folder().Root() + L"\\script.txt";
    WriteBytes(file, text);
    return L" --paused --script \"" + file + L"\" --log \"" + Log() + L"\"";
  }
  std::wstring Log() const { return folder().Root() + L"\\posted.txt"; }

  testing::AssertionResult Posted(size_t lines) const {
    std::string posted;
    const auto count = [&] { return static_cast<size_t>(std::count(posted.begin(), posted.end(), '\n')); };
    if (WaitFor([&] { return posted = ReadBytes(Log()).value_or(""), count() == lines; }, 60s)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the game posted:\n" << posted;
  }

  // The journal's catch lines, oldest first.
  std::vector<std::string> JournalCatches() const {
    std::vector<std::string> lines;
    for (const journal::Entry& entry : ReadJournal(folder()).entries) {
      if (!entry.mark) lines.push_back(ToUtf8(win::FromCp1251(entry.feedLine)));
    }
    return lines;
  }

 private:
  HWND table_ = nullptr;
};

std::string Catch(const char* player, const char* fish, int grams) {
  return std::string(player) + " поймал " + fish + " " + std::to_string(grams) + " грамм";
}

// A case's name for a --stepwise order: "shift-then-top" is "ShiftThenTop".
std::string OrderName(const testing::TestParamInfo<const char*>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = info.param; *c; ++c) {
    if (*c == '-') {
      upper = true;
    } else {
      name += upper ? static_cast<char>(*c - 'a' + 'A') : *c;
      upper = false;
    }
  }
  return name;
}

// 16 bursts of two catches written label by label, 5 ms apart, each followed
// by one more catch 40 to 100 ms after the burst's last write.
class BurstTest : public CountOnceTest, public testing::WithParamInterface<const char*> {};

TEST_P(BurstTest, CountsEveryCatchOnce) {
  std::vector<std::pair<int, std::string>> script;
  int grams = 100;
  for (int i = 0; i < 16; ++i) {
    script.emplace_back(400, Catch("Аня", "Окуня", grams++));
    script.emplace_back(0, Catch("Боря", "Окуня", grams++));
    // The burst takes 35 ms to write; each delay counts from the one before.
    script.emplace_back(75 + 20 * (i % 4), Catch(i % 2 ? "Вова" : "Аня", "Окуня", grams++));
  }
  Start(L" --stepwise " + FromUtf8(GetParam()) + L" --write-gap 5" + Script(script));
  ASSERT_TRUE(game().Resume());
  ASSERT_TRUE(Posted(script.size()));
  EXPECT_TRUE(Show({{"Аня", 24}, {"Боря", 16}, {"Вова", 8}}));
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstTest, testing::Values("top-first", "bottom-first", "shift-then-top"),
                         OrderName);

// The same catch three times in a row, 400 ms apart (two fish of one weight
// are one text), and another catch right behind the third, in four rounds:
// every repeat counts.
class RepeatTest : public CountOnceTest, public testing::WithParamInterface<const char*> {};

TEST_P(RepeatTest, CountsEveryRepeat) {
  std::vector<std::pair<int, std::string>> script;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) script.emplace_back(400, Catch("Аня", "Окуня", 100 + i));
    // Less than 20 ms behind: the game writes both in one go, 5 ms apart.
    script.emplace_back(15, Catch("Боря", "Леща", 500 + i));
  }
  Start(L" --stepwise " + FromUtf8(GetParam()) + L" --write-gap 5" + Script(script));
  ASSERT_TRUE(game().Resume());
  ASSERT_TRUE(Posted(script.size()));
  EXPECT_TRUE(Show({{"Аня", 12}, {"Боря", 4}}));
}

INSTANTIATE_TEST_SUITE_P(Repeats, RepeatTest, testing::Values("top-first", "bottom-first"), OrderName);

const std::vector<std::string> kFirstFeed = {Catch("Поплавок", "Леща", 1200), Catch("Поплавок", "Окуня", 400),
                                             Catch("Поплавок", "Ерша", 90),
                                             Catch("Поплавок", "Карася", 1000)};

// The game blanks its feed, every label written empty, and 300 ms later
// writes the same four lines back: nothing counts again, and no empty line
// goes into the journal.
class BlankTest : public CountOnceTest, public testing::WithParamInterface<const char*> {};

TEST_P(BlankTest, CountsNothingAgain) {
  Start(L" --stepwise " + FromUtf8(GetParam()) + L" --write-gap 5", kFirstFeed);
  ASSERT_TRUE(Show({{"Поплавок", 4}}));

  ASSERT_TRUE(game().Blank(300ms));
  ASSERT_TRUE(WaitFor([&] { return GameLine(0) == kFirstFeed[0] && GameLine(3) == kFirstFeed[3]; }))
      << "the feed did not come back";
  // A new line over them: once it counts, so has any line that came back.
  const std::string next = Catch("Леска", "Щуку", 3000);
  ASSERT_TRUE(game().PushLine(next));
  EXPECT_TRUE(Show({{"Поплавок", 4}, {"Леска", 1}}));

  // The lines of one read go into the journal newest first: the new line may
  // not be the last.
  std::vector<std::string> caught;
  ASSERT_TRUE(WaitFor([&] { return caught = JournalCatches(), std::ranges::count(caught, next) > 0; }))
      << "the journal has no \"" << next << "\"";
  std::string listed;
  for (const std::string& line : caught) listed += "  \"" + line + "\"\n";
  EXPECT_EQ(std::ranges::count(caught, ""), 0) << "the journal's catch lines:\n" << listed;
}

INSTANTIATE_TEST_SUITE_P(Blanks, BlankTest, testing::Values("top-first", "bottom-first"), OrderName);

// Another window of the game's class comes up above the first with lines of
// its own, and goes again: each window's lines count once.
TEST_F(CountOnceTest, SecondGameWindowAboveTheFirstCountsEachLineOnce) {
  Start(L" --stepwise bottom-first --write-gap 5", kFirstFeed);
  ASSERT_TRUE(Show({{"Поплавок", 4}}));

  auto second = std::make_unique<SimGame>(L"--title \"Рыбалка 2\" --stepwise bottom-first --write-gap 5");
  ASSERT_TRUE(second->PushLine(Catch("Леска", "Щуку", 3000)));
  EXPECT_TRUE(Show({{"Поплавок", 4}, {"Леска", 1}}));

  second.reset();
  ASSERT_TRUE(game().PushLine(Catch("Блесна", "Леща", 2000)));
  EXPECT_TRUE(Show({{"Поплавок", 4}, {"Леска", 1}, {"Блесна", 1}}));
}

// The count starts afresh while a burst is being written: the lines shown
// then count again, each at most once, and the burst's catches exactly once.
class RestartDuringABurstTest : public CountOnceTest, public testing::WithParamInterface<bool> {};

TEST_P(RestartDuringABurstTest, CountsTheBurstOnce) {
  const bool typed = GetParam();
  Start(L" --stepwise top-first --write-gap 5" +
            Script({{0, Catch("Леска", "Щуку", 3000)}, {0, Catch("Блесна", "Щуку", 2000)}}),
        kFirstFeed, typed ? kModeKB : kModeMK);
  const HWND fish = app().OverlayControl(ids::kFishBox);
  if (typed) SetText(fish, "Щ");  // a line counts in every mode; the filter decides who has a row
  const Counts before = typed ? Counts{} : Counts{{"Поплавок", 4}};
  ASSERT_TRUE(Show(before));

  const std::string top = GameLine(0);
  ASSERT_TRUE(game().Resume());
  ASSERT_TRUE(WaitFor([&] { return GameLine(0) != top; })) << "the game began no burst";
  if (typed) {
    SetText(fish, "Щу");
  } else {
    Command(app().Overlay(), ids::kMenuClear);
  }
  ASSERT_TRUE(Posted(2));
  // The two lines under the burst may count again after the restart.
  Counts shown;
  ASSERT_TRUE(WaitFor([&] { return (shown = Shown()).count("Блесна") && shown.count("Леска"); }))
      << PrintCounts(shown);
  EXPECT_EQ(shown["Блесна"], 1);
  EXPECT_EQ(shown["Леска"], 1);
  EXPECT_LE(shown["Поплавок"], typed ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Bursts, RestartDuringABurstTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "FishNameTyped" : "Clear"; });

}  // namespace
}  // namespace zandor::e2e
