// "Вся таблица" and the match journal end to end: the whole table as its
// window shows it, against zandor-stats replaying the journal the same run
// wrote.

#include <windows.h>

#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "overlay/UlovIds.h"
#include "table/TablicaIds.h"
#include "tests/support/Input.h"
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

  // "Вся таблица" from the overlay's menu; its window.
  HWND OpenTable() const {
    Command(app().Overlay(), ids::kPopMenuTable);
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
};

// The list's rows as zandor-stats prints them.
std::string RowsText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\n";
  }
  return text;
}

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
  std::string shown;
  std::string replayed;
  EXPECT_TRUE(WaitFor([&] { return (shown = RowsText(ListRows(list))) == (replayed = Replayed()); }))
      << "the window shows:\n"
      << shown << "the journal gives:\n"
      << replayed;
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

TEST_F(TablicaTest, ARefusedJournalLosesNoCount) {
  // A file where the journal's folder should be: no day's file can be made.
  WriteBytes(folder().App() + L"\\Журнал", "");
  const std::vector<std::string> lines = {"Поплавок поймал Карпа 2 кг", "Леска поймал Карпа 3 кг",
                                          "Поплавок поймал Карпа 1 кг"};
  Start(0, lines);
  ASSERT_TRUE(Play(lines));
  EXPECT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kLabel1)) == "Поплавок поймал 2 рыбы."; }));
  EXPECT_EQ(Text(app().OverlayControl(ids::kLabel2)), "Леска поймал 1 рыбы.");

  // Said once, in the main window's status line, which shows only now.
  EXPECT_TRUE(WaitFor([&] { return Text(app().MainControl(ids::kLbStatus)) == "Журнал не пишется"; }));
  EXPECT_EQ(ClientSize(app().Main()).cy, 90 + 16);
  EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr) << "no message box over the game";

  // The folder can be made again: the next catch is written, after the
  // start of the count that the journal missed.
  ASSERT_TRUE(DeleteFileW((folder().App() + L"\\Журнал").c_str()));
  ASSERT_TRUE(game().PushLine("Блесна поймал Карпа 5 кг"));
  std::string journal;
  EXPECT_TRUE(WaitFor([&] {
    journal = JournalFile().empty() ? "" : ReadBytes(JournalFile()).value_or("");
    return journal.find("\tБлесна поймал Карпа 5 кг\r\n") != std::string::npos;
  })) << journal;
  EXPECT_EQ(journal.rfind("\xEF\xBB\xBF# ", 0), 0u) << "a new file with its byte order mark and a mark";
  EXPECT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kLabel1)) == "Поплавок поймал 2 рыбы."; }));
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
