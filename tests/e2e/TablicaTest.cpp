// "Вся таблица" and the match journal end to end: the whole table as its
// window shows it, against zandor-stats replaying the journal the same run
// wrote.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/OverlayIds.h"
#include "table/WholeTableIds.h"
#include "tests/support/Input.h"
#include "tests/support/TableCounts.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

constexpr char kNick[] = "Крючок";

// Players take turns; some catch only perch, so a table of one fish leaves
// them out. Every weight differs, so no two places tie.
std::vector<std::string> Catches() {
  static const char* const kPlayers[] = {"Поплавок", "Леска", kNick,   "Блесна", "Мормышка",
                                         "Кивок",    "Садок", "Донка", "Фидер",  "Шнур"};
  std::vector<std::string> lines;
  for (int round = 0; round < 3; ++round) {
    for (int p = 0; p < 10; ++p) {
      if (p > 6 && round == 2) continue;  // fewer catches for the last three
      const int n = static_cast<int>(lines.size());
      const bool perch = p % 3 == 2 || p == 9;
      lines.push_back(std::string(kPlayers[p]) + (perch ? " поймал Окуня " : " поймал Карпа ") +
                      (n % 2 ? std::to_string(1 + n % 5) + "," + std::to_string(n) + " кг"
                             : std::to_string(200 + 10 * n) + " грамм"));
    }
  }
  return lines;
}

class TablicaTest : public GameAndZandorTest {
 protected:
  // Starts both with the nickname set, the mode picked and the statistics on;
  // the game posts `lines` one by one, `interval` ms apart, once resumed.
  void Start(int mode, const std::vector<std::string>& lines = {}, int interval = 150) {
    StartPausedGame(lines, interval);
    StartZandor();
    Count(app(), mode);
  }
  // The same, the journal's clock set to start at `clock` and run on.
  void StartWithClock(std::wstring_view clock, int mode) {
    StartPausedGame();
    StartZandor(JournalClockFrom(clock));
    Count(app(), mode);
  }

  void StartPausedGame(const std::vector<std::string>& lines = {}, int interval = 150) {
    std::string script;
    for (const std::string& line : lines) script += "0\t" + line + "\n";
    const std::wstring scriptFile = folder().Root() + L"\\stream.txt";
    WriteBytes(scriptFile, script);
    StartGame(L"Рыбалка", L" --paused --script \"" + scriptFile + L"\" --interval " +
                              std::to_wstring(interval) + L" --log \"" + GameLog() + L"\"" +
                              GameArgsOfTheRun());
  }

  // The player of `copy` types the nickname, picks the mode and switches the
  // statistics on.
  static void Count(const Zandor& copy, int mode) {
    SetText(copy.MainControl(ids::kNickBox), kNick);
    SelectItem(copy.OverlayControl(ids::kModeList), mode);
    Click(copy.MainControl(ids::kStatsButton));
  }

  // `written` in the day's file, then the file held without sharing (as a
  // spreadsheet program holds it) and `waiting` handed over and waiting.
  std::unique_ptr<FileLock> OneLineWaiting(const std::string& written, const std::string& waiting) {
    if (!game().PushLine(written) ||
        !WaitFor([&] { return ReadBytes(JournalFile()).value_or("").find(written) != std::string::npos; })) {
      Fail("not journalled: " + written);
    }
    auto held = std::make_unique<FileLock>(JournalFile());
    if (!game().PushLine(waiting) ||
        !WaitFor([&] { return Text(app().MainControl(ids::kStatusLabel)) == "Журнал не пишется (1)"; })) {
      Fail("not waiting: " + waiting);
    }
    return held;
  }

  std::wstring GameLog() const { return folder().Root() + L"\\posted.txt"; }

  // Resumes the game and waits until it has posted all `lines`.
  testing::AssertionResult Play(const std::vector<std::string>& lines) {
    std::string want;
    for (const std::string& line : lines) want += line + "\n";
    if (!game().Resume()) return testing::AssertionFailure() << "the game did not resume";
    std::string posted;
    if (WaitFor([&] { return (posted = ReadBytes(GameLog()).value_or("")) == want; }, 60s)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the game posted:\n" << posted;
  }

  // "Вся таблица" from the overlay's menu (of the case's copy, or of
  // `copy`); its window.
  HWND OpenTable(const Zandor* copy = nullptr) const {
    const Zandor& of = copy ? *copy : app();
    Command(of.Overlay(), ids::kMenuWholeTable);
    HWND table = nullptr;
    if (!WaitFor(
            [&] { return (table = of.process().Window(ids::kWholeTableClass)) && IsWindowVisible(table); })) {
      throw std::runtime_error("no table window");
    }
    return table;
  }

  std::wstring JournalFolder() const { return folder().App() + L"\\Журнал"; }

  // The day's journal: the one file in the folder.
  std::wstring JournalFile() const {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((JournalFolder() + L"\\*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    FindClose(search);
    return JournalFolder() + L"\\" + found.cFileName;
  }

  // The day's file of copy `copy` ("2026-12-17.txt" for copy 1,
  // "2026-12-17.2.txt" for copy 2), or nothing.
  std::wstring DayFile(int copy) const {
    std::wstring file;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((JournalFolder() + L"\\*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    do {
      const auto day = journal::DayFileOf(ToUtf8(found.cFileName));
      if (day && day->copy == copy) file = JournalFolder() + L"\\" + found.cFileName;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return file;
  }

  // Every place as zandor-stats gives it from the journal (the day's file,
  // or `file`): one row a line (its standard output, a Windows text stream,
  // ends lines with CR LF).
  std::string Replayed(std::wstring file = {}) const {
    if (file.empty()) file = JournalFile();
    std::string out = RunAndRead(L"\"" + BuiltStats() + L"\" --journal \"" + file + L"\" --all");
    std::erase(out, '\r');
    return out;
  }

  // Waits until the whole table's `list` shows what the journal replays to.
  testing::AssertionResult ShowsTheReplay(HWND list) const {
    std::string shown;
    std::string replayed;
    if (WaitFor([&] { return (shown = RowsText(ListRows(list))) == (replayed = Replayed()); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the window shows:\n"
                                       << shown << "the journal gives:\n"
                                       << replayed;
  }
};

struct ModeCase {
  const char* name;
  int item;
  const char* title;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class TablicaModeTest : public TablicaTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(TablicaModeTest, RowsAreTheJournalsReplay) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  const std::vector<std::string> lines = Catches();
  Start(GetParam().item, lines);
  const HWND table = OpenTable();
  ASSERT_TRUE(Play(lines));

  const HWND list = GetDlgItem(table, ids::kWholeTableList);
  EXPECT_TRUE(ShowsTheReplay(list));
  EXPECT_GT(ListRows(list).size(), 3u) << "more than the overlay's top three";
  EXPECT_EQ(Text(table), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Tablica, TablicaModeTest,
                         testing::Values(ModeCase{"MK", 0, "Вся таблица — MK"},
                                         ModeCase{"MB", 1, "Вся таблица — MB"},
                                         ModeCase{"KB", 2, "Вся таблица — KB: Карпа"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TablicaTest, KeepsTheSelectionThroughUpdatesAndCopiesIt) {
  const std::vector<std::string> first = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг",
                                          "Блесна поймал Карпа 4 кг"};
  Start(0, first);
  ASSERT_TRUE(Play(first));
  const HWND table = OpenTable();
  const HWND list = GetDlgItem(table, ids::kWholeTableList);
  ASSERT_TRUE(WaitFor([&] { return ListRows(list).size() == 3; }));

  // The hand picks the second row.
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == table; }));
  SendKey(VK_HOME, 0, false);
  SendKey(VK_HOME, 0, true);
  SendKey(VK_DOWN, 0, false);
  SendKey(VK_DOWN, 0, true);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 1; }));

  ASSERT_EQ(ListRows(list)[1][1], "Леска");

  // Two more catches: the selected player moves up to the first place, a
  // row is added. The selection goes with the player.
  ASSERT_TRUE(game().PushLine("Леска поймал Карпа 1 кг"));
  ASSERT_TRUE(game().PushLine("Шнур поймал Карпа 1 кг"));
  ASSERT_TRUE(WaitFor([&] { return ListRows(list).size() == 4; }));
  ASSERT_EQ(ListRows(list)[0][1], "Леска");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(app().Overlay())) << "the ticks with the table in front keep the overlay";

  const std::vector<std::string> selected = ListRows(list)[0];
  PressKeys({VK_CONTROL, 'C'});
  std::optional<std::string> copied;
  EXPECT_TRUE(WaitFor([&] {
    return (copied = ClipboardText()) ==
           selected[0] + "\t" + selected[1] + "\t" + selected[2] + "\t" + selected[3] + "\r\n";
  })) << "copied: "
      << copied.value_or("(nothing)");
}

// How often `line` stands in `text`.
size_t Occurrences(const std::string& text, const std::string& line) {
  size_t count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

// Each line once in the journal, in the order given.
testing::AssertionResult OnceInOrder(const std::string& journal, const std::vector<std::string>& lines) {
  size_t last = 0;
  for (const std::string& line : lines) {
    const std::string written = "\t" + line + "\r\n";
    if (Occurrences(journal, written) != 1) {
      return testing::AssertionFailure() << Occurrences(journal, written) << " times \"" << line << "\" in\n"
                                         << journal;
    }
    if (journal.find(written) < last) return testing::AssertionFailure() << "out of order: " << line;
    last = journal.find(written);
  }
  return testing::AssertionSuccess();
}

// A spreadsheet program holds the day's file open while catches come: they
// wait, the status line says how many, and once the file is free they are
// all written, in order, with no catch needed to set them going.
TEST_F(TablicaTest, ALockedDayFileLosesNoLine) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг",
                                          "Поплавок поймал Карпа 1 кг", "Блесна поймал Окуня 1 кг"};
  Start(0);
  const HWND list = GetDlgItem(OpenTable(), ids::kWholeTableList);
  ASSERT_TRUE(game().PushLine(lines[0]));
  ASSERT_TRUE(
      WaitFor([&] { return ReadBytes(JournalFile()).value_or("").find(lines[0]) != std::string::npos; }));

  // Opened with no sharing, as such programs open it.
  FileLock held(JournalFile());
  const HWND status = app().MainControl(ids::kStatusLabel);
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(game().PushLine(lines[i]));
    const std::string waiting = "Журнал не пишется (" + std::to_string(i) + ")";
    ASSERT_TRUE(WaitFor([&] { return Text(status) == waiting; })) << Text(status);
  }
  EXPECT_EQ(ClientSize(app().Main()).cy, 90 + 16);
  EXPECT_EQ(app().process().FindMessageBox(), nullptr) << "no message box over the game";

  held.Release();
  EXPECT_TRUE(WaitFor([&] { return Text(status).empty(); })) << Text(status);
  EXPECT_EQ(ClientSize(app().Main()).cy, 90);
  EXPECT_TRUE(OnceInOrder(ReadBytes(JournalFile()).value_or(""), lines));
  EXPECT_TRUE(ShowsTheReplay(list));
}

// Closing while lines wait: the program says so before it ends, and the
// player can free the file and have them written.
TEST_F(TablicaTest, ClosingWithLinesWaitingAsksFirst) {
  Start(0);
  const std::unique_ptr<FileLock> held =
      OneLineWaiting("Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг");

  app().Close();
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = app().process().FindMessageBox()) != nullptr; }));
  EXPECT_EQ(MessageText(box).rfind("Не записано в журнал строк: 1.", 0), 0u) << MessageText(box);
  held->Release();
  SendMessageW(GetDlgItem(box, IDRETRY), BM_CLICK, 0, 0);
  ASSERT_TRUE(app().WaitExit());
  EXPECT_NE(ReadBytes(JournalFile()).value_or("").find("\tЛеска поймал Карпа 3 кг\r\n"), std::string::npos);
}

// A day's file whose last line has no line break (an editor saved it so, or
// the power went in the middle of a write): the count's mark that follows
// starts a line of its own, so it reads as a mark and the replay begins there.
TEST_F(TablicaTest, ADayFileWithoutALastLineBreakGetsOneBeforeTheNextLine) {
  CreateDirectoryW(JournalFolder().c_str(), nullptr);
  const std::wstring day = JournalFolder() + L"\\2026-12-17.txt";
  WriteBytes(day, std::string(journal::kBom) + "11:00:01\tЛеска поймал Карпа 3 кг");
  StartWithClock(L"2026-12-17 12:00:00", 0);
  const std::string line = "Блесна поймал Леща 2 кг";
  ASSERT_TRUE(game().PushLine(line));
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    return (text = ReadBytes(day).value_or("")).find(line + "\r\n") != std::string::npos;
  })) << text;
  EXPECT_NE(text.find("Карпа 3 кг\r\n# "), std::string::npos) << text;
  const journal::ParsedJournal parsed = journal::ParseJournal(text);
  EXPECT_TRUE(parsed.malformed.empty()) << text;
  const auto starts = std::ranges::count_if(parsed.entries, [](const journal::Entry& entry) {
    return entry.mark && entry.mark->kind == journal::MarkKind::kStart;
  });
  EXPECT_EQ(starts, 1) << text;
}

// A count that runs past midnight goes on in the next day's file, which
// begins with a mark that says how the count stands: that file alone replays
// in the count's mode, and both in a row replay as the window shows.
TEST_F(TablicaTest, ACountPastMidnightReplaysFromEitherDay) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  StartWithClock(L"2026-12-17 23:59:57", 1);  // MB: by the heaviest catch
  const HWND list = GetDlgItem(OpenTable(), ids::kWholeTableList);
  const std::wstring before = JournalFolder() + L"\\2026-12-17.txt";
  const std::wstring after = JournalFolder() + L"\\2026-12-18.txt";

  // Catches, each heavier than the last, until two are in the new day's file.
  std::vector<std::string> lines;
  while (Occurrences(ReadBytes(after).value_or(""), " кг\r\n") < 2) {
    ASSERT_LT(lines.size(), 40u) << "no new day's file";
    lines.push_back("Игрок" + std::to_string(lines.size()) + " поймал Карпа " +
                    std::to_string(lines.size() + 1) + " кг");
    ASSERT_TRUE(game().PushLine(lines.back()));
    ASSERT_TRUE(WaitFor([&] {
      return (ReadBytes(before).value_or("") + ReadBytes(after).value_or("")).find(lines.back()) !=
             std::string::npos;
    }));
  }
  const std::string second = ReadBytes(after).value_or("");
  EXPECT_EQ(second.rfind("\xEF\xBB\xBF# 00:00:0", 0), 0u) << second;
  EXPECT_NE(second.find("\tНовый день\tMB\t\tКрючок\r\n"), std::string::npos) << second;

  const std::wstring stats = L"\"" + BuiltStats() + L"\" --all --journal ";
  std::string both = RunAndRead(stats + L"\"" + before + L"\" \"" + after + L"\"");
  std::erase(both, '\r');
  EXPECT_TRUE(WaitFor([&] { return RowsText(ListRows(list)) == both; })) << both;
  // The second file alone: by weight, so the last catch leads.
  std::string alone = RunAndRead(stats + L"\"" + after + L"\"");
  EXPECT_EQ(alone.rfind("1\t" + lines.back().substr(0, lines.back().find(' ')) + "\t", 0), 0u) << alone;
}

// Two copies in one folder, one counting, the other with the statistics off
// whose player typed a nickname and left its box: the counting copy journals
// every catch, whichever copy started first. The idle copy writes no text, so
// it holds no copy's files.
class TablicaIdleCopyTest : public TablicaTest, public testing::WithParamInterface<bool> {};

TEST_P(TablicaIdleCopyTest, CostsTheCountingCopyNoLine) {
  const bool idleFirst = GetParam();
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг"};
  StartPausedGame();
  StartZandor();
  Zandor other(folder());
  const Zandor& idle = idleFirst ? app() : other;
  const Zandor& counting = idleFirst ? other : app();
  SetText(idle.MainControl(ids::kNickBox), "Садок");
  LeaveBox(idle.MainControl(ids::kNickBox));
  Count(counting, 0);
  // Every catch once in the journal ...
  std::string journal;
  for (const std::string& line : lines) {
    ASSERT_TRUE(game().PushLine(line));
    EXPECT_TRUE(WaitFor([&] {
      journal = ReadBytes(DayFile(1)).value_or("") + ReadBytes(DayFile(2)).value_or("");
      return journal.find(line) != std::string::npos;
    })) << line;
  }
  EXPECT_TRUE(OnceInOrder(journal, lines));
  // ... and in the day's file: the idle copy took no copy's number.
  EXPECT_TRUE(OnceInOrder(ReadBytes(DayFile(1)).value_or(""), lines));
  EXPECT_EQ(DayFile(2), L"") << "the idle copy wrote no line but holds copy 1";
  EXPECT_EQ(Text(counting.MainControl(ids::kStatusLabel)), "");
  EXPECT_EQ(Text(idle.MainControl(ids::kStatusLabel)), "");
}

INSTANTIATE_TEST_SUITE_P(Tablica, TablicaIdleCopyTest, testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "IdleFirst" : "CountingFirst");
});

// Another program (a backup tool) holds the first copy's lock file without
// sharing: that is no reason to drop a line. The copy writes the files of
// the next number and says so.
TEST_F(TablicaTest, ALockFileHeldByAnotherProgramCostsNoLine) {
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг"};
  CreateDirectoryW(JournalFolder().c_str(), nullptr);
  FileLock backup(JournalFolder() + L"\\Zandor.lock");
  Start(0);
  std::string journal;
  for (const std::string& line : lines) {
    ASSERT_TRUE(game().PushLine(line));
    EXPECT_TRUE(WaitFor([&] {
      journal = ReadBytes(DayFile(2)).value_or("");
      return journal.find(line) != std::string::npos;
    })) << line
        << "\n"
        << journal;
  }
  EXPECT_TRUE(OnceInOrder(journal, lines));
  EXPECT_TRUE(WaitFor([&] { return Text(app().MainControl(ids::kStatusLabel)) == "Журнал копии 2"; }))
      << Text(app().MainControl(ids::kStatusLabel));
}

// Two copies in one folder, both counting, each in a mode of its own: the
// first to write is copy 1 and writes the day's file, the other writes copy
// 2's and says so. Each catch is in both, once, and each file replays to its
// own copy's whole table.
TEST_F(TablicaTest, TwoCountingCopiesEachJournalEveryCatchInFilesOfTheirOwn) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  // By catches Поплавок leads, by the heaviest catch Леска.
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 5 кг",
                                          "Поплавок поймал Окуня 4 кг", "Блесна поймал Леща 1 кг"};
  Start(0);  // MK
  ASSERT_TRUE(WaitFor([&] { return !ReadBytes(DayFile(1)).value_or("").empty(); }));
  Zandor second(folder());
  Count(second, 1);  // MB
  EXPECT_TRUE(WaitFor([&] { return Text(second.MainControl(ids::kStatusLabel)) == "Журнал копии 2"; }))
      << Text(second.MainControl(ids::kStatusLabel));
  for (const std::string& line : lines) {
    ASSERT_TRUE(game().PushLine(line));
    ASSERT_TRUE(WaitFor([&] {
      return ReadBytes(DayFile(1)).value_or("").find(line) != std::string::npos &&
             ReadBytes(DayFile(2)).value_or("").find(line) != std::string::npos;
    })) << line;
  }
  EXPECT_TRUE(OnceInOrder(ReadBytes(DayFile(1)).value_or(""), lines));
  EXPECT_TRUE(OnceInOrder(ReadBytes(DayFile(2)).value_or(""), lines));
  EXPECT_EQ(Text(app().MainControl(ids::kStatusLabel)), "");
  EXPECT_EQ(Text(second.MainControl(ids::kStatusLabel)), "Журнал копии 2");

  const HWND firstList = GetDlgItem(OpenTable(), ids::kWholeTableList);
  const HWND secondList = GetDlgItem(OpenTable(&second), ids::kWholeTableList);
  std::string replayed;
  EXPECT_TRUE(WaitFor([&] { return RowsText(ListRows(firstList)) == (replayed = Replayed(DayFile(1))); }))
      << RowsText(ListRows(firstList)) << "copy 1's file gives:\n"
      << replayed;
  EXPECT_TRUE(WaitFor([&] { return RowsText(ListRows(secondList)) == (replayed = Replayed(DayFile(2))); }))
      << RowsText(ListRows(secondList)) << "copy 2's file gives:\n"
      << replayed;
  EXPECT_NE(RowsText(ListRows(firstList)), RowsText(ListRows(secondList))) << "MK and MB rank apart";
}

// Each text in `text`, each after the one before.
testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    at = text.find(part, at);
    if (at == std::string::npos)
      return testing::AssertionFailure() << "no \"" << part << "\" in order in\n" << text;
    at += part.size();
  }
  return testing::AssertionSuccess();
}

// The end of a Windows session (log-off, restart, shut-down) as Windows
// brings it to a program: WM_QUERYENDSESSION, then WM_ENDSESSION, each sent
// with a time limit, and the process ended some 5 s later if it is still
// there. Wine sends neither itself (it has no session to end): the test does
// what Windows does.
void EndSession(const Zandor& app) {
  DWORD_PTR answer = 0;
  EXPECT_TRUE(
      SendMessageTimeoutW(app.Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the session may end";
  SendMessageTimeoutW(app.Main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer);
  if (!app.process().WaitExit(5s)) TerminateProcess(app.process().Handle(), 1);
  if (!app.process().WaitExit()) Fail("Zandor.exe did not end");
}

struct SessionEndCase {
  const char* name;
  bool freedBeforeTheEnd;  // the day's file, held while a line came
};

void PrintTo(const SessionEndCase& c, std::ostream* out) { *out << c.name; }

class TablicaSessionEndTest : public TablicaTest, public testing::WithParamInterface<SessionEndCase> {};

// The session ends with a line waiting for the day's file: the nickname typed
// is kept, and the line is written at the end if the file is free by then,
// or else the next start marks it lost before its own lines.
TEST_P(TablicaSessionEndTest, KeepsTheNicknameAndLosesNoLineUnsaid) {
  const bool freed = GetParam().freedBeforeTheEnd;
  const std::string first = "Поплавок поймал Карпа 2 кг";
  const std::string waiting = "Леска поймал Карпа 3 кг";
  const std::string later = "Блесна поймал Окуня 1 кг";
  Start(0);
  const std::unique_ptr<FileLock> held = OneLineWaiting(first, waiting);
  if (freed) held->Release();

  EndSession(app());
  held->Release();
  EXPECT_NE(folder().ReadIni().value_or("").find("[Nick]\r\n1=" + Cp1251(kNick) + "\r\n"), std::string::npos)
      << folder().ReadIni().value_or("(no key.ini)");
  if (freed) {
    EXPECT_NE(ReadBytes(JournalFile()).value_or("").find(waiting), std::string::npos) << "written at the end";
  }

  StartZandor();
  EXPECT_EQ(Text(app().MainControl(ids::kNickBox)), kNick);
  Click(app().MainControl(ids::kStatsButton));
  ASSERT_TRUE(game().PushLine(later));
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    return (text = ReadBytes(JournalFile()).value_or("")).find(later) != std::string::npos;
  })) << text;
  const std::string lost = "\tПотеряны строки\tMK\t\t" + std::string(kNick) + "\t1\r\n";
  EXPECT_TRUE(InOrder(text, {"\t" + first + "\r\n", freed ? "\t" + waiting + "\r\n" : lost, "\tЗапуск\t",
                             "\t" + later + "\r\n"}));
  // Before the second start (whose first look at the feed counts what it
  // shows afresh).
  const std::string firstRun = text.substr(0, text.rfind("\tЗапуск\t"));
  EXPECT_EQ(Occurrences(firstRun, waiting), freed ? 1u : 0u) << text;
  EXPECT_EQ(Occurrences(firstRun, "Потеряны строки"), freed ? 0u : 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(Tablica, TablicaSessionEndTest,
                         testing::Values(SessionEndCase{"FileHeld", false},
                                         SessionEndCase{"FileFreed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An item of a drop-down list picked with the mouse: the list opened with a
// click, the item clicked. The list then tells its window in the program's
// own thread, as a hand's pick does.
void PickWithTheMouse(const Zandor& app, HWND comboBox, int item) {
  const RECT box = Rect(comboBox);
  ClickAt({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  HWND list = nullptr;
  if (!WaitFor([&] {
        for (HWND shown : app.process().Windows(L"ComboLBox")) {
          if (IsWindowVisible(shown)) list = shown;
        }
        return list != nullptr;
      })) {
    Fail("the list did not drop down");
  }
  RECT client{};
  GetClientRect(list, &client);
  const auto height = static_cast<LONG>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  POINT at{client.right / 2, height * item + height / 2};
  ClientToScreen(list, &at);
  ClickAt(at);
}

// While the box about unwritten lines is up, only the main window is
// disabled: the overlay's menu and mode list still act on the catch table,
// which is still there, and "Отмена" then ends the program cleanly. (Wine
// lets a program go on past a fault in a window procedure that another
// process's message reached; the menu's items and the list's pick come
// through the program's own message loop, where a fault ends it.)
TEST_F(TablicaTest, TheOverlayStillWorksWhileTheClosingBoxIsUp) {
  Start(0);
  const std::unique_ptr<FileLock> held =
      OneLineWaiting("Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг");

  app().Close();
  const HWND box = app().process().WaitMessageBox();
  PostCommand(app().Overlay(), ids::kMenuClear);
  EXPECT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kPlace1Result)).empty(); }));
  const HWND modes = app().OverlayControl(ids::kModeList);
  PickWithTheMouse(app(), modes, 1);
  EXPECT_TRUE(WaitFor([&] { return Text(modes) == "MB"; })) << Text(modes);
  EmptyTheClipboard();
  PostCommand(app().Overlay(), ids::kMenuCopy);
  EXPECT_TRUE(WaitFor([&] { return !ClipboardText().value_or("").empty(); })) << "nothing copied";
  ASSERT_TRUE(app().process().Running());
  ASSERT_EQ(app().process().FindMessageBox(), box);

  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(app().WaitExit());
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(app().process().Handle(), &code);
  EXPECT_EQ(code, 0u);
}

// A nickname changed during a count is marked, and the replay's own line
// follows it as the overlay's does.
TEST_F(TablicaTest, ANicknameChangeIsReplayed) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  Start(0);
  const HWND own = app().OverlayControl(ids::kOwnResult);
  ASSERT_TRUE(game().PushLine("Ёрш поймал Карпа 2 кг"));
  ASSERT_TRUE(
      WaitFor([&] { return Text(app().OverlayControl(ids::kPlace1Result)) == "Ёрш поймал 1 рыбы."; }));
  SetText(app().MainControl(ids::kNickBox), "Ёрш");
  ASSERT_TRUE(game().PushLine("Ёрш поймал Леща 1 кг"));
  ASSERT_TRUE(
      WaitFor([&] { return Text(app().OverlayControl(ids::kPlace1Result)) == "Ёрш поймал 2 рыбы."; }));
  ASSERT_TRUE(WaitFor([&] { return Text(own) == "Ёрш поймал 1 рыбы."; })) << Text(own);

  std::string replayed;
  EXPECT_TRUE(WaitFor([&] {
    replayed = RunAndRead(L"\"" + BuiltStats() + L"\" --journal \"" + JournalFile() + L"\"");
    return replayed.find("Ваш улов: " + Text(own) + "\r\n") != std::string::npos;
  })) << replayed;
  EXPECT_NE(ReadBytes(JournalFile()).value_or("").find("\tСмена ника\tMK\t\tЁрш\r\n"), std::string::npos);
}

TEST_F(TablicaTest, PlaceAndSizeAreKeptInKeyIni) {
  Start(0);
  const HWND table = OpenTable();
  SetWindowPos(table, nullptr, 230, 140, 510, 380, SWP_NOZORDER | SWP_NOACTIVATE);
  app().Close();
  ASSERT_TRUE(app().WaitExit());
  const std::string ini = folder().ReadIni().value_or("");
  EXPECT_NE(ini.find("[WinPosTable]\r\nX=230\r\nY=140\r\nW=510\r\nH=380\r\n"), std::string::npos) << ini;

  StartZandor();
  const RECT r = Rect(OpenTable());
  EXPECT_EQ((std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<long>{230, 140, 510, 380}));
}

// Stored on a monitor that is gone: the table opens on the nearest work
// area for this run, and key.ini keeps the stored place while it stays there.
TEST_F(TablicaTest, APlaceOnNoMonitorOpensOnTheScreenAndStaysStoredUnlessMoved) {
  folder().WriteIni(KeyIni(10, 10, 100, 100, "NewName") +
                    "[WinPosTable]\r\nX=6000\r\nY=-4000\r\nW=510\r\nH=380\r\n");
  Start(0);
  const RECT work = WorkArea();
  const RECT r = Rect(OpenTable());
  EXPECT_EQ((std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<long>{work.right - 510, work.top, 510, 380}));

  app().Close();
  ASSERT_TRUE(app().WaitExit());
  const std::string ini = folder().ReadIni().value_or("");
  EXPECT_NE(ini.find("[WinPosTable]\r\nX=6000\r\nY=-4000\r\nW=510\r\nH=380\r\n"), std::string::npos) << ini;
}

// Closed maximised: it opens maximised and restores to the place it had.
TEST_F(TablicaTest, AMaximisedTableOpensMaximisedAndRestoresToItsPlace) {
  Start(0);
  HWND table = OpenTable();
  SetWindowPos(table, nullptr, 230, 140, 510, 380, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(table, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return IsZoomed(table) != FALSE; }));
  app().Close();
  ASSERT_TRUE(app().WaitExit());
  std::string ini = folder().ReadIni().value_or("");
  EXPECT_NE(ini.find("[WinPosTable]\r\nX=230\r\nY=140\r\nW=510\r\nH=380\r\nMax=1\r\n"), std::string::npos)
      << ini;

  StartZandor();
  table = OpenTable();
  EXPECT_TRUE(IsZoomed(table));
  SendMessageW(table, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsZoomed(table); }));
  const RECT r = Rect(table);
  EXPECT_EQ((std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<long>{230, 140, 510, 380}));
  app().Close();
  ASSERT_TRUE(app().WaitExit());
  ini = folder().ReadIni().value_or("");
  EXPECT_NE(ini.find("[WinPosTable]\r\nX=230\r\nY=140\r\nW=510\r\nH=380\r\nMax=0\r\n"), std::string::npos)
      << ini;
}

}  // namespace
}  // namespace zandor::e2e
