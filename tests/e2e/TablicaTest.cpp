// "Вся таблица" and the match journal end to end: the whole table as its
// window shows it, against zandor-stats replaying the journal the same run
// wrote.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/UlovIds.h"
#include "table/TablicaIds.h"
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
    std::string script;
    for (const std::string& line : lines) script += "0\t" + line + "\n";
    const std::wstring scriptFile = folder().Root() + L"\\stream.txt";
    WriteBytes(scriptFile, script);
    StartGame(L"Рыбалка", L" --paused --script \"" + scriptFile + L"\" --interval " +
                              std::to_wstring(interval) + L" --log \"" + GameLog() + L"\"" +
                              GameArgsOfTheRun());
    StartZandor();
    SetText(app().MainControl(ids::kEdVashNick), kNick);
    SelectItem(app().OverlayControl(ids::kComboBox1), mode);
    Click(app().MainControl(ids::kBtShowLog));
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
    Command((copy ? *copy : app()).Overlay(), ids::kPopMenuTable);
    HWND table = nullptr;
    if (!WaitFor(
            [&] { return (table = FindWindowW(ids::kTablicaClass, nullptr)) && IsWindowVisible(table); })) {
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

  // Every place as zandor-stats gives it from the journal: one row a line
  // (its standard output, a Windows text stream, ends lines with CR LF).
  std::string Replayed() const {
    std::string out = RunAndRead(L"\"" + BuiltStats() + L"\" --journal \"" + JournalFile() + L"\" --all");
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

  const HWND list = GetDlgItem(table, ids::kLvTablica);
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
  const HWND list = GetDlgItem(table, ids::kLvTablica);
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
  const HWND list = GetDlgItem(OpenTable(), ids::kLvTablica);
  ASSERT_TRUE(game().PushLine(lines[0]));
  ASSERT_TRUE(
      WaitFor([&] { return ReadBytes(JournalFile()).value_or("").find(lines[0]) != std::string::npos; }));

  // Opened with no sharing, as such programs open it.
  const HANDLE held = CreateFileW(JournalFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const HWND status = app().MainControl(ids::kLbStatus);
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(game().PushLine(lines[i]));
    const std::string waiting = "Журнал не пишется (" + std::to_string(i) + ")";
    ASSERT_TRUE(WaitFor([&] { return Text(status) == waiting; })) << Text(status);
  }
  EXPECT_EQ(ClientSize(app().Main()).cy, 90 + 16);
  EXPECT_EQ(app().process().FindMessageBox(), nullptr) << "no message box over the game";

  CloseHandle(held);
  EXPECT_TRUE(WaitFor([&] { return Text(status).empty(); })) << Text(status);
  EXPECT_EQ(ClientSize(app().Main()).cy, 90);
  EXPECT_TRUE(OnceInOrder(ReadBytes(JournalFile()).value_or(""), lines));
  EXPECT_TRUE(ShowsTheReplay(list));
}

// Closing while lines wait: the program says so before it ends, and the
// player can free the file and have them written.
TEST_F(TablicaTest, ClosingWithLinesWaitingAsksFirst) {
  Start(0);
  ASSERT_TRUE(game().PushLine("Поплавок поймал Карпа 2 кг"));
  ASSERT_TRUE(
      WaitFor([&] { return ReadBytes(JournalFile()).value_or("").find("Поплавок") != std::string::npos; }));
  const HANDLE held = CreateFileW(JournalFile().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(game().PushLine("Леска поймал Карпа 3 кг"));
  ASSERT_TRUE(WaitFor([&] { return Text(app().MainControl(ids::kLbStatus)) == "Журнал не пишется (1)"; }));

  app().Close();
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = app().process().FindMessageBox()) != nullptr; }));
  EXPECT_EQ(MessageText(box).rfind("Не записано в журнал строк: 1.", 0), 0u) << MessageText(box);
  CloseHandle(held);
  SendMessageW(GetDlgItem(box, IDRETRY), BM_CLICK, 0, 0);
  ASSERT_TRUE(app().WaitExit());
  EXPECT_NE(ReadBytes(JournalFile()).value_or("").find("\tЛеска поймал Карпа 3 кг\r\n"), std::string::npos);
}

// A day's file whose last line has no line break (an editor saved it so, or
// the power went in the middle of a write): the count's mark that follows
// starts a line of its own, so it reads as a mark and the replay begins there.
TEST_F(TablicaTest, ADayFileWithoutALastLineBreakGetsOneBeforeTheNextLine) {
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_CLOCK", L"2026-12-17 12:00:00");
  CreateDirectoryW(JournalFolder().c_str(), nullptr);
  const std::wstring day = JournalFolder() + L"\\2026-12-17.txt";
  WriteBytes(day, std::string(journal::kBom) + "11:00:01\tЛеска поймал Карпа 3 кг");
  Start(0);
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_CLOCK", nullptr);
  const std::string line = "Блесна поймал Леща 2 кг";
  ASSERT_TRUE(game().PushLine(line));
  std::string text;
  ASSERT_TRUE(WaitFor([&] { return (text = ReadBytes(day).value_or("")).find(line + "\r\n") != std::string::npos; }))
      << text;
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
  // The journal's clock, set for the tests: it runs on from here.
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_CLOCK", L"2026-12-17 23:59:57");
  Start(1);  // MB: by the heaviest catch
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_CLOCK", nullptr);
  const HWND list = GetDlgItem(OpenTable(), ids::kLvTablica);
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

// Two copies in one folder: the first writes the journal, the second says so
// and writes nothing until the first ends; then its next catch takes over.
TEST_F(TablicaTest, TwoCopiesInOneFolderJournalEachCatchOnce) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг",
                                          "Блесна поймал Окуня 1 кг"};
  Start(0);
  // The second copy's disk is slow: it looks at the lock file only after
  // the first copy has ended, and must still leave the first copy's lines
  // to it.
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_DISK_MS", L"700");
  Zandor second(folder());
  SetEnvironmentVariableW(L"ZANDOR_JOURNAL_DISK_MS", nullptr);
  SetText(second.MainControl(ids::kEdVashNick), kNick);
  Click(second.MainControl(ids::kBtShowLog));
  EXPECT_TRUE(WaitFor([&] {
    return Text(second.MainControl(ids::kLbStatus)) == "Журнал пишет другая копия";
  })) << Text(second.MainControl(ids::kLbStatus));
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(game().PushLine(lines[i]));
    // Both copies have read it: the places they show are the same.
    ASSERT_TRUE(WaitFor([&] {
      if (ReadBytes(JournalFile()).value_or("").find(lines[i]) == std::string::npos) return false;
      // Each line brings a new player: places 1 to i + 1 are taken.
      const int places[] = {ids::kLabel1, ids::kLabel2};
      for (size_t p = 0; p <= i; ++p) {
        const std::string shown = Text(app().OverlayControl(places[p]));
        if (shown.empty() || shown != Text(second.OverlayControl(places[p]))) return false;
      }
      return true;
    }));
  }

  app().Close();
  ASSERT_TRUE(app().WaitExit());
  ASSERT_TRUE(game().PushLine(lines[2]));
  EXPECT_TRUE(
      WaitFor([&] { return ReadBytes(JournalFile()).value_or("").find(lines[2]) != std::string::npos; }));
  EXPECT_TRUE(WaitFor([&] { return Text(second.MainControl(ids::kLbStatus)).empty(); }));
  const std::string journal = ReadBytes(JournalFile()).value_or("");
  EXPECT_TRUE(OnceInOrder(journal, lines));
  EXPECT_NE(journal.find("\tСмена копии\tMK\t\tКрючок\r\n"), std::string::npos) << journal;
  const HWND list = GetDlgItem(OpenTable(&second), ids::kLvTablica);
  EXPECT_TRUE(WaitFor([&] { return RowsText(ListRows(list)) == Replayed(); })) << Replayed();
}

// A nickname changed during a count is marked, and the replay's own line
// follows it as the overlay's does.
TEST_F(TablicaTest, ANicknameChangeIsReplayed) {
  if (BuiltStats().empty()) GTEST_SKIP() << "this build has no zandor-stats";
  Start(0);
  const HWND own = app().OverlayControl(ids::kLbVash);
  ASSERT_TRUE(game().PushLine("Ёрш поймал Карпа 2 кг"));
  ASSERT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kLabel1)) == "Ёрш поймал 1 рыбы."; }));
  SetText(app().MainControl(ids::kEdVashNick), "Ёрш");
  ASSERT_TRUE(game().PushLine("Ёрш поймал Леща 1 кг"));
  ASSERT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kLabel1)) == "Ёрш поймал 2 рыбы."; }));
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
