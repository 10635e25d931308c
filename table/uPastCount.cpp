/*
 * Lets the player pick a day file and one of its marks, and replays the journal from that mark
 * into a table. ChoosePastCount lists the days and runs the form modally; the form parses a day
 * when it is chosen, and on "Открыть" reads that day again with the days that go on from it.
 * Positions tie it together: a list box index is an index into days_, and a row of the marks list
 * is an index into marks_ and, plus one, the mark's number for the replay. `result` stays empty
 * unless a replay succeeds, and so a cancel returns nothing.
 */
#include "uPastCount.h"

#include <commctrl.h>

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "TablicaIds.h"
#include "journal/JournalText.h"
#include "journal/PastCount.h"
#include "win/Executable.h"
#include "win/ErrorBox.h"
#include "win/Form.h"
#include "win/LongPath.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

using namespace ids;

// The day list has no LBS_SORT: its items must stay in the order of days_, since the selected
// index is used there directly.
constexpr win::ControlSpec kControls[] = {
    {kLbDay, WC_STATICW, 0, 0, L"День", 8, 8, 0, 13},
    {kLstDay, WC_LISTBOXW, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, L"", 8, 24, 90, 220},
    {kLbMark, WC_STATICW, 0, 0, L"Отметка", 106, 8, 0, 13},
    {kLvMarks, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE,
     L"", 106, 24, 420, 220},
    {IDOK, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"Открыть", 370, 252, 75, 23},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, L"Отмена", 451, 252, 75, 23},
};

constexpr win::FormSpec kForm = {
    kPastCountClass, L"Прошлый счёт", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 534, 283,
    CLR_INVALID,     kControls,
};

struct Column {
  const wchar_t* title;
  int width;  // 96-DPI pixels
};
// In the order of `cells` in LbDayChange. The widths add up to 416, just within the list's 420.
constexpr Column kColumns[] = {
    {L"Время", 60}, {L"Отметка", 130}, {L"Режим", 50}, {L"Рыба", 80}, {L"Ник", 96}};

// Beside Zandor.exe, where the journal writes.
std::wstring JournalFolder() { return win::LongPath(win::ExecutableFolder() + L"Журнал"); }

// The day files' names without ".txt", newest first.
std::vector<std::wstring> Days() {
  std::vector<std::wstring> days;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((JournalFolder() + L"\\*.txt").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return days;
  do {
    // In a do-while, `continue` goes on to the condition, so the next file is still fetched.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::wstring day = found.cFileName;
    if (!day.ends_with(L".txt")) continue;  // matched by its short name only
    day.resize(day.size() - 4);
    // Sorted as found (a few hundred names at most): std::sort costs kilobytes here.
    auto at = days.begin();
    while (at != days.end() && *at > day) ++at;
    // Names that begin with year, month and day sort by date as plain text: "2026-12-18" goes
    // before "2026-12-17".
    days.insert(at, std::move(day));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return days;
}

// A day's file as it stands; the program may be writing it meanwhile.
std::string ReadDay(const std::wstring& day) {
  const std::wstring name = day + L".txt";
  const win::UniqueFile file(CreateFileW((JournalFolder() + L"\\" + name).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  bool read = !!file;
  // Reads until a read brings 0 bytes, rather than asking for the size first, as the file may grow
  // meanwhile. 70000 bytes come as 65536, 4464 and 0; the second resize cuts off the unused part
  // of each block. An empty file gives an empty text, and a failed open or read throws.
  for (DWORD got = 1; read && got;) {
    const size_t size = text.size();
    text.resize(size + 65536);
    read = ReadFile(file.get(), text.data() + size, 65536, &got, nullptr) != FALSE;
    text.resize(size + got);
  }
  if (!read) throw std::runtime_error(win::ToUtf8(L"Не могу прочитать журнал \"" + name + L"\""));
  return text;
}

// "20:14:03".
std::wstring TimeText(journal::LocalTime time) {
  std::wstring text = L"00:00:00";
  const int parts[] = {time.hour, time.minute, time.second};
  for (size_t i = 0; i < 3; ++i) {
    // The digits go to positions 0, 3 and 6 and the one after each, leaving the colons: hour 20
    // writes '2' and '0' at 0 and 1, second 3 writes '0' and '3' at 6 and 7.
    text[i * 3] = static_cast<wchar_t>(L'0' + parts[i] / 10 % 10);
    text[i * 3 + 1] = static_cast<wchar_t>(L'0' + parts[i] % 10);
  }
  return text;
}

class TFrmPastCount : public win::Form {
 public:
  explicit TFrmPastCount(std::vector<std::wstring> days) : Form(kForm), days_(std::move(days)) {}
  void Create(HWND owner) { Form::Create(owner); }

  std::optional<PastCount> result;

 private:
  void FormCreate() override;
  void OnCommand(int id, int code) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  void LbDayChange();
  void BtOpenClick();
  int ChosenDay() const { return static_cast<int>(SendMessageW(Control(kLstDay), LB_GETCURSEL, 0, 0)); }

  std::vector<std::wstring> days_;
  std::vector<std::wstring> marks_;  // the chosen day's, in order: "20:14:03 Очистить"
};

void TFrmPastCount::FormCreate() {
  const HWND list = Control(kLvMarks);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  int index = 0;
  for (const Column& c : kColumns) {
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH};
    column.cx = Scale(c.width);
    column.pszText = const_cast<wchar_t*>(c.title);
    ListView_InsertColumn(list, index++, &column);
  }
  for (const std::wstring& day : days_) {
    SendMessageW(Control(kLstDay), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(day.c_str()));
  }
  SendMessageW(Control(kLstDay), LB_SETCURSEL, 0, 0);

  // In the middle of the window it belongs to.
  RECT owner{}, frame{};
  GetWindowRect(GetWindow(Handle(), GW_OWNER), &owner);
  GetWindowRect(Handle(), &frame);
  // Half of the sum of the owner's edges less the frame's width: a frame 540 wide over an owner
  // from 100 to 900 starts at (1000 - 540) / 2 = 230.
  SetWindowPos(Handle(), nullptr, (owner.left + owner.right - (frame.right - frame.left)) / 2,
               (owner.top + owner.bottom - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the first day's marks are loaded by hand.
  LbDayChange();
}

// The chosen day's marks, the one offered first selected.
void TFrmPastCount::LbDayChange() {
  const HWND list = Control(kLvMarks);
  // Emptied before the file is read: if ReadDay throws, no marks of another day remain, and
  // BtOpenClick finds nothing selected.
  ListView_DeleteAllItems(list);
  marks_.clear();
  const int day = ChosenDay();
  if (day < 0) return;
  const std::vector<journal::Entry> entries =
      journal::ParseJournal(ReadDay(days_[static_cast<size_t>(day)])).entries;
  for (const journal::Entry& entry : entries) {
    // Entries without a mark get no row, so rows count marks alone, as the replay's numbering
    // does.
    if (!entry.mark) continue;
    const journal::Mark& mark = *entry.mark;
    std::wstring cells[] = {TimeText(entry.time), win::FromCp1251(journal::MarkKindText(mark.kind)),
                            win::FromUtf8(mark.mode), win::FromCp1251(mark.fish), win::FromCp1251(mark.nick)};
    LVITEMW item{LVIF_TEXT};
    // The size before the push_back below is the new row's index, which keeps marks_ and the list
    // in step.
    item.iItem = static_cast<int>(marks_.size());
    item.pszText = cells[0].data();
    ListView_InsertItem(list, &item);
    for (int i = 1; i < 5; ++i) ListView_SetItemText(list, item.iItem, i, cells[i].data());
    marks_.push_back(cells[0] + L" " + cells[1]);
  }
  // MarkToOffer counts from 1 and rows from 0; a result of 0 gives -1 and selects nothing.
  const int offered = journal::MarkToOffer(entries) - 1;
  if (offered < 0) return;
  ListView_SetItemState(list, offered, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, offered, FALSE);
}

// The count from the chosen mark to its end: the chosen day's file, then the
// days after it while each goes on with the count (past midnight). Marks are
// numbered over all the days read, the chosen day's first: the same numbers.
void TFrmPastCount::BtOpenClick() {
  const int day = ChosenDay();
  const int mark = ListView_GetNextItem(Control(kLvMarks), -1, LVNI_SELECTED);
  if (day < 0 || mark < 0) return;
  std::vector<std::string> texts{ReadDay(days_[static_cast<size_t>(day)])};
  // The newest day is at index 0, so later days lie at lower indexes. With the 17th chosen at
  // index 2, the 18th at 1 is read first, then the 19th at 0, up to the first that does not
  // continue the count.
  for (int next = day - 1; next >= 0; --next) {
    std::string text = ReadDay(days_[static_cast<size_t>(next)]);
    if (!journal::ContinuesDayBefore(text)) break;
    texts.push_back(std::move(text));
  }
  std::optional<journal::Replay> replay = journal::ReplayJournal(
      journal::ParseJournals({texts.begin(), texts.end()}).entries, mark + 1, journal::ReplayEnd::kCountEnd);
  // Without a replay the dialog stays open and `result` empty, so the player can choose another
  // mark.
  if (!replay) return;
  result = PastCount{std::move(replay->table),
                     days_[static_cast<size_t>(day)] + L", " + marks_[static_cast<size_t>(mark)]};
  EndModal();
}

void TFrmPastCount::OnCommand(int id, int code) {
  if (id == IDOK) BtOpenClick();
  if (id == IDCANCEL) EndModal();
  // The list box sends other codes through here too; only a new selection calls for reading a
  // file.
  if (id == kLstDay && code == LBN_SELCHANGE) LbDayChange();
}

LRESULT TFrmPastCount::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    EndModal();
    return 0;
  }
  if (msg == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<NMHDR*>(lParam);
    // iItem is -1 for a double click beside the rows, which opens nothing.
    if (header.idFrom == static_cast<UINT_PTR>(kLvMarks) && header.code == NM_DBLCLK &&
        reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem >= 0) {
      BtOpenClick();
    }
    return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace

std::optional<PastCount> ChoosePastCount(HWND owner) {
  std::vector<std::wstring> days = Days();
  // Checked before the form is made, so FormCreate has a first day to select.
  if (days.empty()) {
    win::ShowMessage(owner, L"Журнала ещё нет: в папке \"Журнал\" рядом с Zandor.exe нет ни одного дня.");
    return std::nullopt;
  }
  TFrmPastCount form(std::move(days));
  form.Create(owner);
  form.ShowModal();
  // A member is not moved by a plain return; without std::move the whole table would be copied.
  return std::move(form.result);
}

}  // namespace zandor
