// Counting again from what the feed shows: "Очистить", a mode change and a
// typed fish name count the lines still in the feed once more, each once;
// catches while the statistics are off are neither counted nor journaled; and
// the journal's replay from the restart's mark is what the program shows.
// Counts are read from "Вся таблица", the journal from the Журнал folder.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/OverlayIds.h"
#include "stats/Standings.h"
#include "stats/CatchTable.h"
#include "table/WholeTableIds.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TableCounts.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr int kModeMK = 0;
constexpr int kModeMB = 1;
constexpr int kModeKB = 2;

std::string Catch(const char* player, int grams) {
  return std::string(player) + " поймал Окуня " + std::to_string(grams) + " грамм";
}

// Four lines counted before the restart, then three more over them: the
// feed shows these three and the newest of the first four.
const std::vector<std::string> kOldFeed = {Catch("Старик", 410), Catch("Старик", 420), Catch("Старик", 430),
                                           Catch("Старик", 440)};
const std::vector<std::string> kNewLines = {Catch("Аня", 510), Catch("Боря", 620), Catch("Аня", 730)};

class CountAgainTest : public GameAndZandorTest {
 protected:
  // The game with `feed` (top line first), then Zandor in `mode` with the
  // fish name, the nickname, the statistics on and "Вся таблица" open.
  void Start(const std::vector<std::string>& feed, int mode, const char* fish = "", const char* nick = "",
             const std::wstring& gameOptions = L"") {
    StartGame(L"Рыбалка", gameOptions);
    if (!game().SetLines(feed)) throw std::runtime_error("the game took no lines");
    StartZandor();
    SelectItem(app().OverlayControl(ids::kModeList), mode);
    if (*fish) SetText(app().OverlayControl(ids::kFishBox), fish);
    if (*nick) SetText(app().MainControl(ids::kNickBox), nick);
    SwitchStatistics();
    Command(app().Overlay(), ids::kMenuWholeTable);
    if (!WaitFor([&] {
          return (table_ = FindWindowW(ids::kWholeTableClass, nullptr)) && IsWindowVisible(table_);
        })) {
      throw std::runtime_error("no table window");
    }
  }

  void SwitchStatistics() const { Click(app().MainControl(ids::kStatsButton)); }

  // Pushes each line, newest last, into the game's feed.
  void Push(const std::vector<std::string>& lines) const {
    for (const std::string& line : lines) {
      if (!game().PushLine(line)) throw std::runtime_error("the game took no line");
    }
  }

  HWND List() const { return GetDlgItem(table_, ids::kWholeTableList); }

  Counts Shown() const { return CountsShown(List()); }

  testing::AssertionResult Show(const Counts& want) const { return ListShows(List(), want); }

  // Polls the journal until `wrong` finds nothing wrong with it, or gives
  // what it found last.
  testing::AssertionResult JournalHolds(
      const std::function<std::string(const journal::ParsedJournal&)>& wrong) const {
    std::string said;
    if (WaitFor([&] { return (said = wrong(ReadJournal(folder()))).empty(); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << said;
  }

 private:
  HWND table_ = nullptr;
};

// A line of the journal as the tests compare it (UTF-8): "# " and the kind
// for a mark, the feed line for a catch.
std::string Described(const journal::Entry& entry) {
  if (entry.mark) return "# " + ToUtf8(win::FromCp1251(journal::MarkKindText(entry.mark->kind)));
  return ToUtf8(win::FromCp1251(entry.feedLine));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// --- The count begins again from the lines in sight ------------------------------

struct RestartCase {
  const char* name;
  int mode;
  const char* fish;
  std::function<void(const Zandor&)> restart;
  journal::MarkKind mark;  // the journal's mark of the restart
};

const RestartCase kRestarts[] = {
    {"Clear", kModeMB, "", [](const Zandor& app) { Command(app.Overlay(), ids::kMenuClear); },
     journal::MarkKind::kClear},
    {"ModeChange", kModeMK, "",
     [](const Zandor& app) { SelectItem(app.OverlayControl(ids::kModeList), kModeMB); },
     journal::MarkKind::kMode},
    {"FishNameTyped", kModeKB, "Окун",
     [](const Zandor& app) { SetText(app.OverlayControl(ids::kFishBox), "Окуня"); },
     journal::MarkKind::kMode},
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class RestartTest : public CountAgainTest, public testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, CountsExactlyTheLinesInSight) {
  const RestartCase& c = GetParam();
  Start(kOldFeed, c.mode, c.fish);
  ASSERT_TRUE(Show({{"Старик", 4}}));
  Push(kNewLines);
  ASSERT_TRUE(Show({{"Старик", 4}, {"Аня", 2}, {"Боря", 1}}));

  c.restart(app());
  // The four lines in sight, each once; the lines gone from the feed no more.
  EXPECT_TRUE(Show({{"Старик", 1}, {"Аня", 2}, {"Боря", 1}}));
  // A line after the recount counts alone: nothing in sight counted twice.
  Push({Catch("Вова", 880)});
  EXPECT_TRUE(Show({{"Старик", 1}, {"Аня", 2}, {"Боря", 1}, {"Вова", 1}}));
}

// --- The statistics switched off ------------------------------------------------

struct SwitchOffCase {
  const char* name;
  std::function<void(const Zandor&)> off;
};

const SwitchOffCase kSwitchOffs[] = {
    {"Button", [](const Zandor& app) { Click(app.MainControl(ids::kStatsButton)); }},
    {"HideWindow", [](const Zandor& app) { Command(app.Overlay(), ids::kMenuHide); }},
};

void PrintTo(const SwitchOffCase& c, std::ostream* out) { *out << c.name; }

class SwitchedOffTest : public CountAgainTest, public testing::WithParamInterface<SwitchOffCase> {};

// Three catches come at the game's pace while the statistics are off: none
// is counted or journaled then. Switched on again, the count goes on from the
// lines it remembers: the three in sight above them count, the line under
// them was counted before.
TEST_P(SwitchedOffTest, CountsAndJournalsNothingAndThenOnlyWhatIsNew) {
  const std::vector<std::pair<int, std::string>> script = {
      {0, Catch("Вова", 880)}, {250, Catch("Аня", 510)}, {250, Catch("Боря", 620)}};
  std::string scriptText;
  for (const auto& [delay, line] : script) scriptText += std::to_string(delay) + "\t" + line + "\n";
  const std::wstring scriptFile = folder().Root() + L"\\script.txt";
  const std::wstring posted = folder().Root() + L"\\posted.txt";
  WriteBytes(scriptFile, scriptText);
  Start(kOldFeed, kModeMK, "", "", L" --paused --script \"" + scriptFile + L"\" --log \"" + posted + L"\"");
  ASSERT_TRUE(Show({{"Старик", 4}}));

  GetParam().off(app());
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(app().Overlay()); }));
  ASSERT_TRUE(game().Resume());
  std::string log;
  ASSERT_TRUE(WaitFor(
      [&] { return (log = ReadBytes(posted).value_or("")), std::count(log.begin(), log.end(), '\n') == 3; },
      30s))
      << "the game posted:\n"
      << log;
  // Nothing after "Статистика выключена" while the statistics are off.
  const auto offLast = [](const journal::ParsedJournal& parsed) -> std::string {
    if (parsed.entries.empty() || Described(parsed.entries.back()) != "# Статистика выключена") {
      return "the journal does not end with \"Статистика выключена\": it ends with \"" +
             (parsed.entries.empty() ? std::string() : Described(parsed.entries.back())) + "\"";
    }
    return {};
  };
  EXPECT_TRUE(JournalHolds(offLast));
  EXPECT_EQ(Shown(), (Counts{{"Старик", 4}}));

  SwitchStatistics();
  EXPECT_TRUE(Show({{"Старик", 4}, {"Вова", 1}, {"Аня", 1}, {"Боря", 1}}));
  const std::vector<std::string> want = {"# Статистика выключена", "# Статистика включена", script[2].second,
                                         script[1].second, script[0].second};
  const auto fromTheLastOff = [&](const journal::ParsedJournal& parsed) -> std::string {
    std::vector<std::string> tail;
    for (const journal::Entry& entry : parsed.entries) {
      if (Described(entry) == want[0]) tail.clear();
      tail.push_back(Described(entry));
    }
    if (tail == want) return {};
    return "the journal from the last \"Статистика выключена\":\n" + Lines(tail) + "expected:\n" +
           Lines(want);
  };
  EXPECT_TRUE(JournalHolds(fromTheLastOff));
}

INSTANTIATE_TEST_SUITE_P(CountAgain, SwitchedOffTest, testing::ValuesIn(kSwitchOffs),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The journal after the count begins again -----------------------------------

// Replayed from its last mark, the journal gives what the overlay and the
// whole table show, with the nickname's own result.
TEST_P(RestartTest, TheJournalsReplayIsWhatTheProgramShows) {
  const RestartCase& c = GetParam();
  Start(kOldFeed, c.mode, c.fish, "Аня");
  ASSERT_TRUE(Show({{"Старик", 4}}));
  Push(kNewLines);
  ASSERT_TRUE(Show({{"Старик", 4}, {"Аня", 2}, {"Боря", 1}}));
  c.restart(app());
  ASSERT_TRUE(Show({{"Старик", 1}, {"Аня", 2}, {"Боря", 1}}));
  Push({Catch("Вова", 880)});
  ASSERT_TRUE(Show({{"Старик", 1}, {"Аня", 2}, {"Боря", 1}, {"Вова", 1}}));
  ASSERT_NE(Text(app().OverlayControl(ids::kOwnResult)), "");

  const auto shown = [&] {
    std::vector<std::string> texts;
    for (int id : {ids::kPlace1Result, ids::kPlace2Result, ids::kPlace3Result, ids::kOwnResult}) {
      texts.push_back(Text(app().OverlayControl(id)));
    }
    for (const std::vector<std::string>& row : ListRows(List())) {
      std::string text;
      for (const std::string& cell : row) text += cell + " | ";
      texts.push_back(text);
    }
    return texts;
  };
  const auto replayedAsShown = [&](const journal::ParsedJournal& parsed) -> std::string {
    const std::optional<journal::Replay> replay = journal::ReplayJournal(parsed.entries);
    if (!replay) return "no replay";
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) texts.push_back(ToUtf8(win::FromCp1251(replay->table.EntryText(i))));
    texts.push_back(ToUtf8(win::FromCp1251(replay->table.OwnText())));
    for (int i = 0; i < replay->table.Count(); ++i) {
      const TableRow row = TableRowOf(replay->table, i);
      texts.push_back(std::to_string(row.place) + " | " + ToUtf8(win::FromCp1251(row.player)) + " | " +
                      std::to_string(row.catches) + " | " + ToUtf8(win::FromCp1251(row.best)) + " | ");
    }
    const std::vector<std::string> now = shown();
    if (texts == now && replay->setup.kind == c.mark) return {};
    return "replayed from the mark \"" + ToUtf8(win::FromCp1251(journal::MarkKindText(replay->setup.kind))) +
           "\" of line " + std::to_string(replay->startLine) + ":\n" + Lines(texts) + "the program shows:\n" +
           Lines(now);
  };
  EXPECT_TRUE(JournalHolds(replayedAsShown));
}

INSTANTIATE_TEST_SUITE_P(CountAgain, RestartTest, testing::ValuesIn(kRestarts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zandor::e2e
