// "Вся таблица" showing a past count of the match journal: chosen with the
// keyboard, it shows what the journal's replay gives at the end of that
// count, across midnight into the next day's file, and leaves the live table
// alone until F5 brings it back.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/UlovIds.h"
#include "stats/Cp1251.h"
#include "stats/Standings.h"
#include "table/TablicaIds.h"
#include "tests/support/Input.h"
#include "tests/support/TableCounts.h"
#include "tests/support/ZandorTest.h"

namespace zandor::e2e {
namespace {

// Two days of a count that ran past midnight: the second file begins with
// "Новый день". '|' stands for a tab.
constexpr const char* kDayBefore[] = {
    "# 20:00:00|Запуск|MK||Крючок",  // mark 1
    "20:00:05|Поплавок поймал Карпа 2 кг",
    "20:00:06|Крючок поймал Карпа 1 кг",
    "# 21:00:00|Очистить|MB||Крючок",  // mark 2: ends at mark 3
    "21:00:05|Леска поймал Карпа 3 кг",
    "21:00:07|Поплавок поймал Окуня 500 грамм",
    "21:00:09|Крючок поймал Окуня 4,5 кг",
    "# 22:00:00|Режим|KB|Карпа|Крючок",  // mark 3: runs on past midnight
    "22:00:01|Леска поймал Окуня 4 кг",
    "damaged, passed over",
    "22:00:02|Блесна поймал Карпа 1,5 кг",
    "# 22:30:00|Смена ника|KB|Карпа|Донка",
    "23:59:58|Донка поймал Карпа 2 кг",
    "# 23:59:59|Статистика выключена|KB|Карпа|Донка",
};
constexpr const char* kDayAfter[] = {
    "# 00:00:00|Новый день|KB|Карпа|Донка",
    "00:00:03|Блесна поймал Карпа 700 грамм",
    "00:01:00|Шнур поймал Карпа 3,2 кг",
    "# 00:10:00|Очистить|KB|Карпа|Донка",  // the next count
    "00:10:05|Фидер поймал Карпа 9 кг",
};

template <size_t N>
std::string DayText(const char* const (&lines)[N]) {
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
    WriteBytes(journal + L"\\2025-03-08.txt", DayText(kDayBefore));
    WriteBytes(journal + L"\\2025-03-09.txt", DayText(kDayAfter));
    // Held open as the journal's writer holds a day's file.
    writer_.reset(CreateFileW((journal + L"\\2025-03-09.txt").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer_);
  }

  HWND Table() const { return FindWindowW(ids::kTablicaClass, nullptr); }
  HWND List() const { return GetDlgItem(Table(), ids::kLvTablica); }

  // "Прошлый счёт..." from the menu bar by keyboard (F10, Down, Enter), a
  // day and a mark chosen with the arrow keys, Enter. The time of the mark
  // that was offered first. (Ctrl+O has its case below: under Wine the
  // first Ctrl+O into a window just brought to the front is now and then
  // taken for a bare "O", the menu bar never.)
  std::string OpenPastCount(const std::string& day, const std::string& time) const {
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
    const auto isMark = [](std::string_view line) { return line.starts_with("# "); };
    const auto markCount = day == "2025-03-08" ? std::ranges::count_if(kDayBefore, isMark)
                                               : std::ranges::count_if(kDayAfter, isMark);
    if (!WaitFor([&] { return FocusIn(dialog) == marks && std::ssize(ListRows(marks)) == markCount; }))
      Fail("the day's marks are not listed");
    const std::vector<std::vector<std::string>> rows = ListRows(marks);
    const auto offeredAt = SendMessageW(marks, LVM_GETNEXTITEM, -1, LVNI_SELECTED);
    const std::string offered = offeredAt >= 0 ? rows[static_cast<size_t>(offeredAt)][0] : "";
    const auto markAt =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row[0] == time; }) -
        rows.begin();
    for (auto at = offeredAt; at != markAt;) {
      Press(at < markAt ? VK_DOWN : VK_UP);
      at += at < markAt ? 1 : -1;
      if (!WaitFor([&] { return SendMessageW(marks, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == at; }))
        Fail("the mark is not chosen");
    }
    Press(VK_RETURN);
    if (!WaitFor([&] { return !IsWindowVisible(dialog); })) Fail("the dialog stays");
    return offered;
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
};

TEST_F(PastCountTest, ShowsTheReplayToTheCountsEndAndGoesBackToTheLiveTable) {
  StartGame(L"Рыбалка");
  StartZandor();
  SetText(app().MainControl(ids::kEdVashNick), "Крючок");
  Click(app().MainControl(ids::kBtShowLog));
  Command(app().Overlay(), ids::kPopMenuTable);
  ASSERT_TRUE(WaitFor([&] { return Table() && IsWindowVisible(Table()); }));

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
  EXPECT_TRUE(Shows("Вся таблица — 2025-03-08, 22:00:00 Режим", rows));
  EXPECT_NE(rows.find("\tШнур\t"), std::string::npos);
  EXPECT_EQ(rows.find("\tФидер\t"), std::string::npos);

  // The live count goes on underneath, unseen here.
  ASSERT_TRUE(game().PushLine("Поплавок поймал Карпа 2 кг"));
  ASSERT_TRUE(WaitFor([&] { return Text(app().OverlayControl(ids::kLabel1)) == "Поплавок поймал 1 рыбы."; }));
  EXPECT_TRUE(Shows("Вся таблица — 2025-03-08, 22:00:00 Режим", rows));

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
  })) << Text(Table()) << "\n" << RowsText(ListRows(List()));
}

// No journal yet, or a day that cannot be read: the player is told, and the
// window goes on showing the live table. The menu bar is reached with F10.
class PastCountWithoutJournalTest : public ZandorTest {};

TEST_F(PastCountWithoutJournalTest, ThePlayerIsToldAndTheTableStays) {
  const Zandor app(folder());
  Command(app.Overlay(), ids::kPopMenuTable);
  HWND table = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (table = FindWindowW(ids::kTablicaClass, nullptr)) && IsWindowVisible(table); }));
  const HWND list = GetDlgItem(table, ids::kLvTablica);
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
