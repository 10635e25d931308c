// The feed watcher end to end: the simulated game's feed read by Zandor's
// tick, and the places and own result that the overlay shows for it.

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

// The items of the overlay's mode box.
constexpr int kModeMK = 0;
constexpr int kModeMB = 1;
constexpr int kModeKB = 2;

// The overlay's result labels: lbVash, then Label1 to Label3 (places 1 to 3).
struct Labels {
  std::string own, place1, place2, place3;
  bool operator==(const Labels&) const = default;
};

void PrintTo(const Labels& l, std::ostream* out) {
  *out << "{own \"" << l.own << "\", 1 \"" << l.place1 << "\", 2 \"" << l.place2 << "\", 3 \"" << l.place3
       << "\"}";
}

// The count mode's text of a place or of the own result.
std::string Caught(const std::string& player, int count) {
  return player + " поймал " + std::to_string(count) + " рыбы.";
}
const std::string kEmptySlot = Caught("", 0);
const Labels kNoLabels{};

constexpr char kNick[] = "Крючок";

// Zandor beside a simulated game that makes no lines of its own: the test
// gives them.
class FeedTest : public GameAndZandorTest {
 protected:
  // Starts both, sets the nickname, picks the mode and switches the
  // statistics on; `feed`, top line first, is in the game before that.
  void Start(int mode, const std::vector<std::string>& feed = {},
             const std::wstring& gameArgs = GameArgsOfTheRun()) {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    StartGame(L"Рыбалка — " + FromUtf8(name), gameArgs);
    if (!feed.empty() && !game().SetLines(feed)) throw std::runtime_error("the game took no lines");
    StartZandor();
    SetText(app().MainControl(ids::kNickBox), kNick);
    SelectItem(app().OverlayControl(ids::kModeList), mode);
    Click(app().MainControl(ids::kStatsButton));
  }

  Labels ReadLabels() const {
    return {Text(app().OverlayControl(ids::kOwnResult)), Text(app().OverlayControl(ids::kPlace1Result)),
            Text(app().OverlayControl(ids::kPlace2Result)), Text(app().OverlayControl(ids::kPlace3Result))};
  }

  // Waits until the labels read `want`.
  testing::AssertionResult ShowLabels(const Labels& want) const {
    Labels now;
    if (WaitFor([&] { return (now = ReadLabels()) == want; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the labels read " << testing::PrintToString(now)
                                       << "\nexpected         " << testing::PrintToString(want);
  }

  // A line that changes no label leaves nothing to poll for: a few ticks'
  // time, so that the tick has seen the feed as it is now.
  static void LetTicksPass() { Sleep(300); }
};

// --- The catch table's examples, one line at a time ------------------------

const std::string kPoplavok25 = "Поплавок поймал Карпа 2,5 кг";
const std::string kKryuchok350 = "Крючок поймал Окуня 350 грамм";
const std::string kKryuchok31 = "Крючок поймал Карпа 3,1 кг";
const std::string kLeska31 = "Леска поймал Карпа 3,1 кг";
const std::string kChat = "Поплавок: всем привет";
const std::string kLeska4 = "Леска поймал Карпа 4 кг";

const std::string kExampleLines[] = {kPoplavok25, kKryuchok350, kKryuchok31, kLeska31, kChat, kLeska4};

struct CatchTableCase {
  const char* mode;
  int item;
  // Before the first line (the mode's clear emptied the labels), then after
  // each line of kExampleLines.
  std::array<Labels, 7> labels;
};

void PrintTo(const CatchTableCase& c, std::ostream* out) { *out << c.mode; }

const CatchTableCase kCatchTables[] = {
    {"MK",
     kModeMK,
     {{kNoLabels,
       {Caught(kNick, 0), Caught("Поплавок", 1), kEmptySlot, kEmptySlot},
       {Caught(kNick, 1), Caught("Поплавок", 1), Caught(kNick, 1), kEmptySlot},
       {Caught(kNick, 2), Caught(kNick, 2), Caught("Поплавок", 1), kEmptySlot},
       {Caught(kNick, 2), Caught(kNick, 2), Caught("Поплавок", 1), Caught("Леска", 1)},
       {Caught(kNick, 2), Caught(kNick, 2), Caught("Поплавок", 1), Caught("Леска", 1)},
       {Caught(kNick, 2), Caught(kNick, 2), Caught("Леска", 2), Caught("Поплавок", 1)}}}},
    {"MB",
     kModeMB,
     {{kNoLabels,
       {"", kPoplavok25, "", ""},
       {kKryuchok350, kPoplavok25, kKryuchok350, ""},
       {kKryuchok31, kKryuchok31, kPoplavok25, ""},
       {kKryuchok31, kKryuchok31, kLeska31, kPoplavok25},
       {kKryuchok31, kKryuchok31, kLeska31, kPoplavok25},
       {kKryuchok31, kLeska4, kKryuchok31, kPoplavok25}}}},
    // edit1 holds "Карпа": the perch neither gets an entry nor becomes the
    // own best line.
    {"KB",
     kModeKB,
     {{kNoLabels,
       {"", kPoplavok25, "", ""},
       {"", kPoplavok25, "", ""},
       {kKryuchok31, kKryuchok31, kPoplavok25, ""},
       {kKryuchok31, kKryuchok31, kLeska31, kPoplavok25},
       {kKryuchok31, kKryuchok31, kLeska31, kPoplavok25},
       {kKryuchok31, kLeska4, kKryuchok31, kPoplavok25}}}},
};

class CatchTableTest : public FeedTest, public testing::WithParamInterface<CatchTableCase> {};

TEST_P(CatchTableTest, FollowsTheFeedLineByLine) {
  const CatchTableCase& c = GetParam();
  Start(c.item);
  Labels shown = kNoLabels;
  for (size_t i = 0; i < c.labels.size(); ++i) {
    SCOPED_TRACE(i == 0 ? std::string("before any line") : "after " + kExampleLines[i - 1]);
    if (i > 0) {
      ASSERT_TRUE(game().PushLine(kExampleLines[i - 1]));
    }
    if (c.labels[i] == shown) LetTicksPass();
    EXPECT_TRUE(ShowLabels(c.labels[i]));
    shown = c.labels[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Feed, CatchTableTest, testing::ValuesIn(kCatchTables),
                         [](const auto& info) { return std::string(info.param.mode); });

// --- Several new lines within one tick ---------------------------------------

// Four catches of one player, newest first, counted by the first tick.
const std::vector<std::string> kOldFeed = {"Поплавок поймал Леща 1,2 кг", "Поплавок поймал Окуня 400 грамм",
                                           "Поплавок поймал Ерша 90 грамм", "Поплавок поймал Карася 1 кг"};
const Labels kOldLabels{Caught(kNick, 0), Caught("Поплавок", 4), kEmptySlot, kEmptySlot};

const std::string kLeska = "Леска поймал Щуку 3 кг";
const std::string kBlesna = "Блесна поймал Леща 2 кг";
const std::string kKryuchokSom = "Крючок поймал Сома 5 кг";
const std::string kKryuchokSudak = "Крючок поймал Судака 1,5 кг";

struct NewLinesCase {
  const char* name;
  std::vector<std::string> before;  // the feed when the statistics go on
  Labels labelsBefore;
  std::vector<std::string> after;  // the feed set in one change
  Labels labelsAfter;
};

void PrintTo(const NewLinesCase& c, std::ostream* out) { *out << c.name; }

// Count mode. Of two players with one catch each, the one handed over first
// stands ahead: Леска, on the top line, is the newest and comes first.
const NewLinesCase kNewLinesCases[] = {
    {"One",
     kOldFeed,
     kOldLabels,
     {kLeska, kOldFeed[0], kOldFeed[1], kOldFeed[2]},
     {Caught(kNick, 0), Caught("Поплавок", 4), Caught("Леска", 1), kEmptySlot}},
    {"Two",
     kOldFeed,
     kOldLabels,
     {kLeska, kBlesna, kOldFeed[0], kOldFeed[1]},
     {Caught(kNick, 0), Caught("Поплавок", 4), Caught("Леска", 1), Caught("Блесна", 1)}},
    {"Three",
     kOldFeed,
     kOldLabels,
     {kLeska, kBlesna, kKryuchokSom, kOldFeed[0]},
     {Caught(kNick, 1), Caught("Поплавок", 4), Caught("Леска", 1), Caught("Блесна", 1)}},
    {"Four",
     kOldFeed,
     kOldLabels,
     {kLeska, kBlesna, kKryuchokSom, kKryuchokSudak},
     {Caught(kNick, 2), Caught("Поплавок", 4), Caught(kNick, 2), Caught("Леска", 1)}},
    // A new line with the old top line's text: the old top line is found one
    // down, so one line is new.
    {"RepeatedTopLine",
     {kLeska, kOldFeed[0], kOldFeed[1], kOldFeed[2]},
     {Caught(kNick, 0), Caught("Поплавок", 3), Caught("Леска", 1), kEmptySlot},
     {kLeska, kLeska, kOldFeed[0], kOldFeed[1]},
     {Caught(kNick, 0), Caught("Поплавок", 3), Caught("Леска", 2), kEmptySlot}},
};

class NewLinesTest : public FeedTest, public testing::WithParamInterface<NewLinesCase> {};

TEST_P(NewLinesTest, AreEachHandedOverOnceNewestFirst) {
  const NewLinesCase& c = GetParam();
  Start(kModeMK, c.before);
  EXPECT_TRUE(ShowLabels(c.labelsBefore));

  ASSERT_TRUE(game().SetLines(c.after));
  EXPECT_TRUE(ShowLabels(c.labelsAfter));
}

INSTANTIATE_TEST_SUITE_P(Feed, NewLinesTest, testing::ValuesIn(kNewLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A steady stream of catches ---------------------------------------------------

// 54 catches, no two alike, one every `intervalMs`: a 100 ms tick sees at most
// one new line at a time, so each must count once. Distinct counts make the
// labels the same whatever order the catches were handed over in.
class StreamTest : public FeedTest, public testing::WithParamInterface<int> {
 protected:
  struct Player {
    const char* name;
    int catches;
  };
  static constexpr Player kPlayers[] = {{"Поплавок", 17}, {"Леска", 15}, {"Блесна", 13}, {kNick, 9}};

  // The players take turns while they have catches left; every weight differs.
  static std::vector<std::string> Catches() {
    std::vector<std::string> lines;
    int left[std::size(kPlayers)];
    for (size_t p = 0; p < std::size(kPlayers); ++p) left[p] = kPlayers[p].catches;
    for (bool more = true; more;) {
      more = false;
      for (size_t p = 0; p < std::size(kPlayers); ++p) {
        if (left[p] == 0) continue;
        --left[p];
        more = true;
        lines.push_back(std::string(kPlayers[p].name) + " поймал Окуня " +
                        std::to_string(100 + lines.size()) + " грамм");
      }
    }
    return lines;
  }
};

TEST_P(StreamTest, CountsEveryCatchOnce) {
  std::string script;
  std::string shown;  // the game's log of them
  for (const std::string& line : Catches()) {
    script += "0\t" + line + "\n";
    shown += line + "\n";
  }
  const std::wstring scriptFile = folder().Root() + L"\\stream.txt";
  const std::wstring log = folder().Root() + L"\\posted.txt";
  WriteBytes(scriptFile, script);
  Start(kModeMK, {},
        L" --paused --script \"" + scriptFile + L"\" --interval " + std::to_wstring(GetParam()) +
            L" --log \"" + log + L"\"" + GameArgsOfTheRun());
  ASSERT_TRUE(game().Resume());

  std::string posted;
  ASSERT_TRUE(WaitFor([&] { return (posted = ReadBytes(log).value_or("")) == shown; }, 60s))
      << "the game posted:\n"
      << posted;
  EXPECT_TRUE(
      ShowLabels({Caught(kNick, 9), Caught("Поплавок", 17), Caught("Леска", 15), Caught("Блесна", 13)}));
}

INSTANTIATE_TEST_SUITE_P(Feed, StreamTest, testing::Values(110, 200),
                         [](const auto& info) { return "Every" + std::to_string(info.param) + "ms"; });

// --- The game away, other windows, odd lines, a new nickname ---------------------

TEST_F(FeedTest, MinimizedAndRestoredGameCountsNoLineTwice) {
  Start(kModeMK, kOldFeed);
  EXPECT_TRUE(ShowLabels(kOldLabels));

  ASSERT_TRUE(game().Minimize());
  ASSERT_TRUE(WaitFor([&] { return IsIconic(game().Window()) != FALSE; }));
  ASSERT_TRUE(game().PushLine(kLeska));
  LetTicksPass();
  EXPECT_EQ(ReadLabels(), kOldLabels) << "a minimized game is not found, nor its new line";

  ASSERT_TRUE(game().Restore());
  EXPECT_TRUE(ShowLabels({Caught(kNick, 0), Caught("Поплавок", 4), Caught("Леска", 1), kEmptySlot}));
}

// The game shows another screen, its feed panel elsewhere: with nothing where
// the feed was, or with an empty panel there.
class FeedAwayTest : public FeedTest, public testing::WithParamInterface<bool> {};

TEST_P(FeedAwayTest, FeedAwayAndBackCountsNoLineTwice) {
  Start(kModeMK, kOldFeed);
  EXPECT_TRUE(ShowLabels(kOldLabels));

  ASSERT_TRUE(game().FeedAway(GetParam()));
  LetTicksPass();
  EXPECT_EQ(ReadLabels(), kOldLabels) << "another screen of the game is no feed";

  ASSERT_TRUE(game().FeedBack());
  LetTicksPass();
  EXPECT_EQ(ReadLabels(), kOldLabels) << "the lines visible again were counted already";

  ASSERT_TRUE(game().PushLine(kLeska));
  EXPECT_TRUE(ShowLabels({Caught(kNick, 0), Caught("Поплавок", 4), Caught("Леска", 1), kEmptySlot}));
}

INSTANTIATE_TEST_SUITE_P(Feed, FeedAwayTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "EmptyPanel" : "NothingThere"; });

// A game that scales itself measures 1320 x 1095 physical pixels at 144 DPI
// (Windows shows a DPI-unaware game stretched to the same size to Zandor,
// which is per-monitor aware): the locator still finds it and reads its feed.
TEST_F(FeedTest, GameThatScalesItselfIsFoundAtAnyScale) {
  Start(kModeMK, kOldFeed, L" --scaled");
  const int dpi = static_cast<int>(GetDpiForSystem());
  const RECT physical = PhysicalRect(game().Window());
  EXPECT_EQ(physical.right - physical.left, MulDiv(880, dpi, 96)) << "at " << dpi << " DPI";

  EXPECT_TRUE(ShowLabels(kOldLabels));
  ASSERT_TRUE(game().PushLine(kLeska));
  EXPECT_TRUE(ShowLabels({Caught(kNick, 0), Caught("Поплавок", 4), Caught("Леска", 1), kEmptySlot}));
}

TEST_F(FeedTest, OverlayHidesWhileAnotherProgramIsInFrontAndComesBackWithTheGame) {
  Start(kModeMK);
  HWND overlay = app().Overlay();
  const auto place = TopLeft(overlay);
  ForeignWindow other;
  ASSERT_NE(other.Hwnd(), nullptr);

  // Brings `front` to the front (asking again while another window keeps
  // it) and waits for the overlay to be shown or hidden.
  const auto overlayShownWith = [&](HWND front, bool shown) {
    return WaitFor([&] {
      ForeignWindow::Pump();
      if (GetForegroundWindow() != front) SetForegroundWindow(front);
      return (IsWindowVisible(overlay) != FALSE) == shown;
    });
  };
  EXPECT_TRUE(overlayShownWith(game().Window(), true));
  EXPECT_TRUE(overlayShownWith(other.Hwnd(), false)) << "another program in front";
  EXPECT_TRUE(overlayShownWith(game().Window(), true)) << "the game in front again";
  EXPECT_EQ(TopLeft(overlay), place);
}

// "Копировать итоги": the top three on the first line, for a game's chat,
// then every player, not only the top three, with the statistics on or off.
TEST_F(FeedTest, TheStandingsGoToTheClipboard) {
  Start(kModeKB, {kLeska4, kChat, kKryuchok31, kPoplavok25});
  ASSERT_TRUE(ShowLabels({kKryuchok31, kLeska4, kKryuchok31, kPoplavok25}));
  ASSERT_TRUE(game().PushLine("Блесна поймал Карпа 1 кг"));
  const std::string standings =
      "Итоги по самой тяжёлой рыбе: Карпа: 1. Леска — 4 кг, 2. Крючок — 3,1 кг, 3. Поплавок — 2,5 кг\r\n"
      "1. Леска — 4 кг\r\n2. Крючок — 3,1 кг\r\n3. Поплавок — 2,5 кг\r\n4. Блесна — 1 кг\r\n"
      "Мой улов: 3,1 кг\r\n";
  for (bool statisticsOn : {true, false}) {
    SCOPED_TRACE(statisticsOn ? "statistics on" : "statistics off");
    LetTicksPass();
    EmptyTheClipboard();
    Command(app().Overlay(), ids::kMenuCopy);
    std::optional<std::string> copied;
    EXPECT_TRUE(WaitFor([&] { return (copied = ClipboardText()) == standings; }))
        << copied.value_or("(none)");
    Click(app().MainControl(ids::kStatsButton));
  }
}

TEST_F(FeedTest, LineWithAnUnreadableWeightIsSkippedQuietly) {
  Start(kModeMK);
  ASSERT_TRUE(game().SetLines({kPoplavok25, "Леска поймал Карпа 2.5 кг", kKryuchok350}));
  EXPECT_TRUE(ShowLabels({Caught(kNick, 1), Caught("Поплавок", 1), Caught(kNick, 1), kEmptySlot}));
  EXPECT_EQ(app().process().FindMessageBox(), nullptr);

  ASSERT_TRUE(game().PushLine(kLeska4));
  EXPECT_TRUE(ShowLabels({Caught(kNick, 1), Caught("Поплавок", 1), Caught(kNick, 1), Caught("Леска", 1)}));
  EXPECT_EQ(app().process().FindMessageBox(), nullptr);
}

TEST_F(FeedTest, NewNicknameShowsWithTheNextNewLine) {
  Start(kModeMK);
  ASSERT_TRUE(game().PushLine(kKryuchok350));
  EXPECT_TRUE(ShowLabels({Caught(kNick, 1), Caught(kNick, 1), kEmptySlot, kEmptySlot}));

  SetText(app().MainControl(ids::kNickBox), "Леска");
  LetTicksPass();
  EXPECT_EQ(ReadLabels().own, Caught(kNick, 1)) << "no new line, no new label text";

  // The own count goes on: it counts the user's lines, whatever the name.
  ASSERT_TRUE(game().PushLine(kLeska4));
  EXPECT_TRUE(ShowLabels({Caught("Леска", 2), Caught(kNick, 1), Caught("Леска", 1), kEmptySlot}));
}

}  // namespace
}  // namespace zandor::e2e
