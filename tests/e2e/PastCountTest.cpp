// "Вся таблица" showing a past count of the match journal: chosen with the
// keyboard, it shows what the journal's replay gives at the end of that
// count, across midnight into the next day's file, and leaves the live table
// alone until F5 brings it back.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/OverlayIds.h"
#include "stats/Cp1251.h"
#include "stats/Standings.h"
#include "table/WholeTableIds.h"
#include "tests/support/Input.h"
#include "tests/support/TableCounts.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

// Two days of a count that ran past midnight: the second file begins with
// "Новый день". '|' stands for a tab.
constexpr const char* kDayBefore[] = {
    "# 20:00:00|Запуск|MK||Крючок",  // mark 1
    "20:00:05|Поплавок поймал Карпа 2 кг", "20:00:06|Крючок поймал Карпа 1 кг",
    "# 21:00:00|Очистить|MB||Крючок",  // mark 2: ends at mark 3
    "21:00:05|Леска поймал Карпа 3 кг",    "21:00:07|Поплавок поймал Окуня 500 грамм",
    "21:00:09|Крючок поймал Окуня 4,5 кг",
    "# 22:00:00|Режим|KB|Карпа|Крючок",  // mark 3: runs on past midnight
    "22:00:01|Леска поймал Окуня 4 кг",    "damaged, passed over",
    "22:00:02|Блесна поймал Карпа 1,5 кг", "# 22:30:00|Смена ника|KB|Карпа|Донка",
    "23:59:58|Донка поймал Карпа 2 кг",    "# 23:59:59|Статистика выключена|KB|Карпа|Донка",
};
constexpr const char* kDayAfter[] = {
    "# 00:00:00|Новый день|KB|Карпа|Донка", "00:00:03|Блесна поймал Карпа 700 грамм",
    "00:01:00|Шнур поймал Карпа 3,2 кг",
    "# 00:10:00|Очистить|KB|Карпа|Донка",  // the next count
    "00:10:05|Фидер поймал Карпа 9 кг",
};

std::string DayText(std::span<const char* const> lines) {
  std::string text(journal::kBom);
  for (std::string line : lines) {
    std::replace(line.begin(), line.end(), '|', '\t');
    text += line + "\r\n";
  }
  return text;
}

// The replay of the two days from a mark to its count's end, as rows of
// the list (zandor-stats --all's form).
std::string Replayed(int32_t mark) {
  const std::string before = DayText(kDayBefore), after = DayText(kDayAfter);
  const auto replay = journal::ReplayJournal(journal::ParseJournals({before, after}).entries, mark,
                                             journal::ReplayEnd::kCountEnd);
  std::string rows = Cp1251ToUtf8(TableRowsText(replay->table, 0, replay->table.Count()));
  std::erase(rows, '\r');
  return rows;
}

void Press(WORD key) {
  SendKey(key, 0, false);
  SendKey(key, 0, true);
}

class PastCountTest : public GameAndZandorTest {
 protected:
  void SetUp() override {
    GameAndZandorTest::SetUp();
    if (IsSkipped()) return;
    const std::wstring journal = folder().App() + L"\\Журнал";
    CreateDirectoryW(journal.c_str(), nullptr);
    WriteDay(L"2025-03-08.txt", "2025-03-08", kDayBefore);
    WriteDay(L"2025-03-09.txt", "2025-03-09", kDayAfter);
    // Held open as the journal's writer holds a day's file.
    writer_.reset(CreateFileW((journal + L"\\2025-03-09.txt").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer_);
  }

  // A day's file in the journal, and how the dialog lists it.
  void WriteDay(const std::wstring& file, const std::string& day, std::span<const char* const> lines) {
    WriteBytes(Journal() + L"\\" + file, DayText(lines));
    marks_[day] = std::ranges::count_if(lines, [](std::string_view line) { return line.starts_with("# "); });
  }
  std::wstring Journal() const { return folder().App() + L"\\Журнал"; }

  // The game, Zandor counting for "Крючок", and "Вся таблица" open.
  void StartWithTheTable() {
    StartGame(L"Рыбалка");
    StartZandor();
    SetText(app().MainControl(ids::kNickBox), "Крючок");
    Click(app().MainControl(ids::kStatsButton));
    Command(app().Overlay(), ids::kMenuWholeTable);
    if (!WaitFor([&] { return Table() && IsWindowVisible(Table()); })) Fail("no table");
  }

  HWND Table() const { return FindWindowW(ids::kWholeTableClass, nullptr); }
  HWND List() const { return GetDlgItem(Table(), ids::kWholeTableList); }

  // "Прошлый счёт..." from the menu bar by keyboard (F10, Down, Enter), a
  // day and a mark chosen with the arrow keys, Enter. The time of the mark
  // that was offered first. (Ctrl+O has its case below: under Wine the
  // first Ctrl+O into a window just brought to the front is now and then
  // taken for a bare "O", the menu bar never.)
  std::string OpenPastCount(const std::string& day, const std::string& time) const {
    const HWND dialog = OpenDialogAt(day, time);
    Press(VK_RETURN);
    if (!WaitFor([&] { return !IsWindowVisible(dialog); })) Fail("the dialog stays");
    return offered_;
  }

  // The dialog, with the day and the mark chosen.
  HWND OpenDialogAt(const std::string& day, const std::string& time) const {
    if (!WaitFor([&] { return GetForegroundWindow() == Table() && FocusIn(Table()) == List(); }))
      Fail("the table's list has no focus");
    Press(VK_F10);
    Press(VK_DOWN);
    Press(VK_RETURN);
    const HWND dialog = app().process().WaitWindow(ids::kPastCountClass, true);
    const HWND days = GetDlgItem(dialog, ids::kLstDay), marks = GetDlgItem(dialog, ids::kLvMarks);
    if (!WaitFor([&] { return GetForegroundWindow() == dialog && FocusIn(dialog) == days; }))
      Fail("the dialog has no focus on its days");
    const std::vector<std::string> names = Items(days);
    if (!std::is_sorted(names.rbegin(), names.rend())) Fail("the days are not listed newest first");
    const auto dayAt = std::find(names.begin(), names.end(), day) - names.begin();
    for (auto at = SendMessageW(days, LB_GETCURSEL, 0, 0); at < dayAt; ++at) {
      Press(VK_DOWN);
      if (!WaitFor([&] { return SendMessageW(days, LB_GETCURSEL, 0, 0) == at + 1; })) Fail("no next day");
    }
    Press(VK_TAB);
    const auto markCount = marks_.at(day);
    if (!WaitFor([&] { return FocusIn(dialog) == marks && std::ssize(ListRows(marks)) == markCount; }))
      Fail("the day's marks are not listed");
    const std::vector<std::vector<std::string>> rows = ListRows(marks);
    const auto offeredAt = SendMessageW(marks, LVM_GETNEXTITEM, -1, LVNI_SELECTED);
    offered_ = offeredAt >= 0 ? rows[static_cast<size_t>(offeredAt)][0] : "";
    const auto markAt =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row[0] == time; }) -
        rows.begin();
    for (auto at = offeredAt; at != markAt;) {
      Press(at < markAt ? VK_DOWN : VK_UP);
      at += at < markAt ? 1 : -1;
      if (!WaitFor([&] { return SendMessageW(marks, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == at; }))
        Fail("the mark is not chosen");
    }
    return dialog;
  }

  // The list's rows once the title says `title`.
  testing::AssertionResult Shows(const std::string& title, const std::string& rows) const {
    std::string shownTitle, shownRows;
    if (WaitFor([&] {
          return (shownTitle = Text(Table())) == title && (shownRows = RowsText(ListRows(List()))) == rows;
        })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the window shows \"" << shownTitle << "\":\n" << shownRows;
  }

 private:
  win::UniqueFile writer_;

 protected:
  std::map<std::string, std::ptrdiff_t> marks_;  // each day's, as the dialog lists them
  mutable std::string offered_;                  // the mark offered first by the last dialog
};

TEST_F(PastCountTest, ShowsTheReplayToTheCountsEndAndGoesBackToTheLiveTable) {
  StartWithTheTable();

  // A count within the day: it ends where "Режим" begins the next.
  EXPECT_EQ(OpenPastCount("2025-03-08", "21:00:00"), "22:00:00") << "the last mark that begins a count";
  EXPECT_TRUE(Shows("Вся таблица — 2025-03-08, 21:00:00 Очистить", Replayed(2)));
  EXPECT_EQ(ListRows(List()).size(), 3u);

  PressKeys({VK_F5});
  EXPECT_TRUE(Shows("Вся таблица — MK", ""));

  // The count that ran on past midnight, offered first: the next day's
  // catches up to its "Очистить" are in it, those after are not.
  EXPECT_EQ(OpenPastCount("2025-03-08", "22:00:00"), "22:00:00");
  const std::string rows = Replayed(3);
  EXPECT_TRUE(Shows("Вся таблица — 2025-03-08, 22:00:00 Режим — строк не прочитано: 1", rows));
  EXPECT_NE(rows.find("\tШнур\t"), std::string::npos);
  EXPECT_EQ(rows.find("\tФидер\t"), std::string::npos);

  // The live count goes on underneath, unseen here.
  ASSERT_TRUE(game().PushLine("Поплавок поймал Карпа 2 кг"));
  ASSERT_TRUE(
      WaitFor([&] { return Text(app().OverlayControl(ids::kPlace1Result)) == "Поплавок поймал 1 рыбы."; }));
  EXPECT_TRUE(Shows("Вся таблица — 2025-03-08, 22:00:00 Режим — строк не прочитано: 1", rows));

  EmptyTheClipboard();
  PressKeys({VK_CONTROL, 'C'});
  std::string copied = rows;
  for (size_t at = 0; (at = copied.find('\n', at)) != std::string::npos; at += 2) copied.insert(at, "\r");
  EXPECT_TRUE(WaitFor([&] { return ClipboardText() == copied; })) << ClipboardText().value_or("(nothing)");

  // The day's last count runs to the journal's end: there zandor-stats
  // replays it the same.
  if (!BuiltStats().empty()) {
    EXPECT_EQ(OpenPastCount("2025-03-09", "00:10:00"), "00:10:00");
    std::string replayed = RunAndRead(L"\"" + BuiltStats() + L"\" --journal \"" + folder().App() +
                                      L"\\Журнал\\2025-03-09.txt\" --mark 2 --all");
    std::erase(replayed, '\r');
    EXPECT_TRUE(Shows("Вся таблица — 2025-03-09, 00:10:00 Очистить", replayed));
    EXPECT_EQ(replayed, Replayed(7)) << "mark 2 of the second day is mark 7 of both";
  }

  PressKeys({VK_F5});
  EXPECT_TRUE(WaitFor([&] {
    const auto live = ListRows(List());
    return Text(Table()) == "Вся таблица — MK" && live.size() == 1 && live[0][1] == "Поплавок";
  })) << Text(Table())
      << "\n"
      << RowsText(ListRows(List()));
}

// Only the journal's own names are days: a sync tool's conflict copy is not;
// a second copy's files are listed as that copy's. A count with lines that
// could not be read or written says how many.
TEST_F(PastCountTest, ListsOnlyTheJournalsDaysAndSaysWhatACountLacks) {
  constexpr const char* kCopyTwo[] = {
      "# 10:00:00|Запуск|MK||Донка",
      "10:00:01|Леска поймал Карпа 2 кг",
      "damaged, passed over",
      "# 10:00:02|Потеряны строки|MK||Донка|5",
      "10:00:03|Донка поймал Окуня 1 кг",
      "10:00:04 damaged too",
  };
  WriteDay(L"2025-03-10.2.txt", "2025-03-10 (копия 2)", kCopyTwo);
  WriteBytes(Journal() + L"\\2025-03-09-PC.txt", DayText(kDayAfter));
  WriteBytes(Journal() + L"\\notes.txt", "not a day\r\n");
  StartWithTheTable();

  const HWND dialog = OpenDialogAt("2025-03-10 (копия 2)", "10:00:00");
  std::vector<std::string> days = Items(GetDlgItem(dialog, ids::kLstDay));
  std::erase_if(days, [](const std::string& day) { return !day.starts_with("2025-"); });  // today's
  EXPECT_EQ(days, (std::vector<std::string>{"2025-03-10 (копия 2)", "2025-03-09", "2025-03-08"}));
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  EXPECT_TRUE(WaitFor([&] {
    return Text(Table()) ==
           "Вся таблица — 2025-03-10 (копия 2), 10:00:00 Запуск — строк не прочитано: 2, потеряно: 5";
  })) << Text(Table());
  EXPECT_EQ(ListRows(List()).size(), 2u);
}

// A day of tens of megabytes is read on a thread of its own: the feed goes
// on being read meanwhile, and Esc stops the read.
TEST_F(PastCountTest, TheFeedIsReadWhileABigDayIsRead) {
  std::string big(journal::kBom);
  big += "# 12:00:00\tЗапуск\tMK\t\tКрючок\r\n";
  for (int i = 0; big.size() < 40'000'000; ++i) {
    big += "12:00:01\tИгрок" + std::to_string(i % 5000) + " поймал Карпа " + std::to_string(i % 9 + 1) +
           " кг\r\n";
  }
  WriteBytes(Journal() + L"\\2025-03-11.txt", big);
  marks_["2025-03-11"] = 1;
  StartWithTheTable();

  const HWND dialog = OpenDialogAt("2025-03-11", "12:00:00");
  const HWND reading = GetDlgItem(dialog, ids::kLbReading);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Text(reading) == "Читаю журнал…"; })) << "no sign of the read";
  ASSERT_TRUE(game().PushLine("Поплавок поймал Карпа 2 кг"));
  EXPECT_TRUE(
      WaitFor([&] { return Text(app().OverlayControl(ids::kPlace1Result)) == "Поплавок поймал 1 рыбы."; }));
  EXPECT_EQ(Text(reading), "Читаю журнал…") << "the day was read before the feed";

  Press(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return Text(reading).empty(); }));
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Text(Table()), "Вся таблица — MK");

  Press(VK_RETURN);  // read to the end, it shows
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 60s));
  EXPECT_TRUE(WaitFor([&] { return Text(Table()) == "Вся таблица — 2025-03-11, 12:00:00 Запуск"; }))
      << Text(Table());
}

// No journal yet, or a day that cannot be read: the player is told, and the
// window goes on showing the live table. The menu bar is reached with F10.
class PastCountWithoutJournalTest : public ZandorTest {};

TEST_F(PastCountWithoutJournalTest, ThePlayerIsToldAndTheTableStays) {
  const Zandor app(folder());
  Command(app.Overlay(), ids::kMenuWholeTable);
  HWND table = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] { return (table = FindWindowW(ids::kWholeTableClass, nullptr)) && IsWindowVisible(table); }));
  const HWND list = GetDlgItem(table, ids::kWholeTableList);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == table && FocusIn(table) == list; }));

  Press(VK_F10);
  Press(VK_DOWN);
  Press(VK_RETURN);
  HWND box = app.process().WaitMessageBox();
  EXPECT_EQ(MessageText(box), "Журнала ещё нет: в папке \"Журнал\" рядом с Zandor.exe нет ни одного дня.");
  PressOk(box);
  EXPECT_EQ(app.process().Window(ids::kPastCountClass), nullptr);

  // A day held open by another program without sharing.
  const std::wstring journal = folder().App() + L"\\Журнал";
  CreateDirectoryW(journal.c_str(), nullptr);
  FileLock lock(journal + L"\\2025-03-08.txt");
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == table && FocusIn(table) == list; }));
  PressKeys({VK_CONTROL, 'O'});
  box = app.process().WaitMessageBox();
  EXPECT_EQ(MessageText(box), "Не могу прочитать журнал \"2025-03-08.txt\".");
  PressOk(box);
  const HWND dialog = app.process().WaitWindow(ids::kPastCountClass, true);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }));
  Press(VK_RETURN);  // nothing to open
  Press(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }));
  EXPECT_EQ(Text(table), "Вся таблица — MK");
  EXPECT_EQ(app.process().FindMessageBox(), nullptr);
}

}  // namespace
}  // namespace zandor::e2e
