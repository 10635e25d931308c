/*
 * Keeps a list view in step with a catch table, either the count's live one or a past one picked
 * from the journal. Notices from the count end in ShowTable, which hands the live table to
 * ShowRows unless the window is hidden or past_ holds a past table; OnPastCountClicked feeds
 * ShowRows from past_ instead. rows_ mirrors the text of the list cell by cell, so that ShowRows
 * can write only the differences, and the two must change together. A switch from one table to the
 * other goes through ClearRows first, so no selection carries over.
 */
#include "WholeTableWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "WholeTableIds.h"
#include "PastCountDialog.h"
#include "stats/RankingMode.h"
#include "stats/Standings.h"
#include "stats/CatchTable.h"
#include "win/Clipboard.h"
#include "win/WinText.h"
#include "win/WindowPlace.h"

namespace zandor {
namespace {

using namespace ids;

// The size is only a start: WM_SIZE stretches the list over the whole client area.
constexpr win::ControlSpec kControls[] = {
    {kWholeTableList, WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE, L"", 0, 0,
     420, 300},
};

constexpr win::FormSpec kForm = {
    kWholeTableClass,
    L"Вся таблица",
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    0,
    460,
    300,
    CLR_INVALID,
    kControls,
};

struct Column {
  const wchar_t* title;
  int width;  // 96-DPI pixels
  int format;
};
// The order is a contract: ShowRows fills columns 0 to 3 by number, Row holds four cells, and the
// selection is kept by the names in column 1. The widths add up to 436, which leaves 24 of the
// form's 460 for the edges and a scroll bar.
constexpr Column kColumns[] = {
    {L"Место", 50, LVCFMT_RIGHT},
    {L"Игрок", 100, LVCFMT_LEFT},
    {L"Уловов", 66, LVCFMT_RIGHT},
    {L"Лучший улов", 220, LVCFMT_LEFT},
};

constexpr COLORREF kOwnRowColour = RGB(225, 222, 189);  // the overlay's

// "Вся таблица — KB: Карпа".
std::wstring Title(const CatchTable& table) {
  const RankingMode& mode = RankingModeOfTable(table.Mode(), table.FishFilter());
  std::wstring title = L"Вся таблица — " + win::FromUtf8(mode.name);
  if (mode.byFishName) title += L": " + win::FromCp1251(table.FishFilter());
  return title;
}

// "Вся таблица — 2026-12-17, 20:14:03 Очистить", and what the count lacks:
// " — строк не прочитано: 2, потеряно: 5".
std::wstring PastTitle(const PastCount& past) {
  std::wstring title = L"Вся таблица — " + past.name;
  // A complete count gets no suffix. With 2 unread and 0 lost the title ends in " — строк не
  // прочитано: 2"; the comma comes in only when both numbers are there.
  if (past.unread == 0 && past.lost == 0) return title;
  title += L" — строк ";
  if (past.unread) title += L"не прочитано: " + win::FromUtf8(std::to_string(past.unread));
  if (past.unread && past.lost) title += L", ";
  if (past.lost) title += L"потеряно: " + win::FromUtf8(std::to_string(past.lost));
  return title;
}

}  // namespace

WholeTableWindow::WholeTableWindow(Count& count, const Settings& settings)
    : Form(kForm), count_(count), settings_(settings) {
  // By now view_ is built, as members are initialised before this body runs. The parameter is used
  // because count_ is a const reference.
  count.AddView(view_);
}

void WholeTableWindow::FormCreate() {
  // The menu bar takes its height from the list, not from the frame that
  // key.ini keeps.
  const HMENU journal = CreatePopupMenu();
  // The text after the tab only displays the key; ListKeyDown is what acts on it.
  AppendMenuW(journal, MF_STRING, kMenuPastCount, L"Прошлый счёт...\tCtrl+O");
  AppendMenuW(journal, MF_STRING, kMenuLiveTable, L"Текущая таблица\tF5");
  const HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(journal), L"Журнал");
  SetMenu(Handle(), bar);

  const HWND list = Control(kWholeTableList);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  int index = 0;
  for (const Column& c : kColumns) {
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT};
    column.fmt = c.format;
    column.cx = Scale(c.width);
    column.pszText = const_cast<wchar_t*>(c.title);
    ListView_InsertColumn(list, index++, &column);
  }
  const TablePlace& stored = settings_.table;
  // Stands in for a width or height that the settings do not hold.
  const RECT frame = RestoredFrame();
  // A hidden window cannot be maximised: it is, when it first opens.
  storedMaximized_ = maximizeOnOpen_ = stored.maximized;
  PlaceAt(win::Place{stored.topLeft.x, stored.topLeft.y, stored.width.value_or(frame.right - frame.left),
                     stored.height.value_or(frame.bottom - frame.top)});
}

// Moved to a monitor of another scale: the columns, as the player left them,
// follow the font.
void WholeTableWindow::DpiChanged(UINT oldDpi) {
  const HWND list = Control(kWholeTableList);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    // Scaled from the width the list has now, not from kColumns, which would undo the player's own
    // widths. A column of 100 pixels going from 96 to 144 DPI becomes 150.
    ListView_SetColumnWidth(list, i,
                            win::ScaleLength(ListView_GetColumnWidth(list, i), static_cast<int>(oldDpi),
                                             static_cast<int>(Dpi())));
  }
}

std::optional<bool> WholeTableWindow::MaximizedToStore() const {
  const bool maximized = Maximized();
  // A window that was stored as maximised and no longer is gives false, not nothing, so that the
  // old value gets replaced.
  if (!maximized && !storedMaximized_) return std::nullopt;
  return maximized;
}

void WholeTableWindow::Open() {
  opened_ = true;
  past_.reset();
  ClearRows();
  const int show = maximizeOnOpen_ ? SW_SHOWMAXIMIZED : IsIconic(Handle()) ? SW_RESTORE : SW_SHOW;
  maximizeOnOpen_ = false;
  // Has to come before ShowTable, which does nothing while the window is hidden.
  ShowWindow(Handle(), show);
  ShowTable();
  SetForegroundWindow(Handle());
  SetFocus(Control(kWholeTableList));
}

bool WholeTableWindow::SetCell(int row, int column, const std::wstring& text) {
  // The old text is taken from rows_ rather than asked of the list. An equal text returns early,
  // so the cell is not repainted; for column 1 the result also tells ShowRows that a player
  // changed rows.
  std::wstring& shown = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  if (shown == text) return false;
  shown = text;
  ListView_SetItemText(Control(kWholeTableList), row, column, shown.data());
  return true;
}

void WholeTableWindow::ClearRows() {
  rows_.clear();
  ownRow_ = -1;
  ListView_DeleteAllItems(Control(kWholeTableList));
}

const CatchTable* WholeTableWindow::Shown() const { return past_ ? &*past_ : &count_.Table(); }

void WholeTableWindow::ShowTable() {
  // Changes of the live table are passed over here without being queued. Open and
  // OnLiveTableClicked catch up, as they read the count's table afresh.
  if (!Showing() || past_) return;
  ShowRows(count_.Table(), Title(count_.Table()));
}

void WholeTableWindow::OnPastCountClicked() {
  std::optional<PastCount> past = ChoosePastCount(Handle());
  if (!past) return;
  // past_ is set before ShowRows, which takes the nickname from it. Only the table is moved out of
  // `past`, so PastTitle can still read its name and numbers.
  past_ = std::move(past->table);
  ClearRows();
  ShowRows(*past_, PastTitle(*past));
}

void WholeTableWindow::OnLiveTableClicked() {
  // With the live table shown already there is nothing to do, and the selection survives F5.
  if (!past_) return;
  past_.reset();
  ClearRows();
  ShowTable();
}

void WholeTableWindow::ShowRows(const CatchTable& table, const std::wstring& title) {
  if (title != win::WindowText(Handle())) SetWindowTextW(Handle(), title.c_str());
  const HWND list = Control(kWholeTableList);
  const int count = table.Count();
  // The selection belongs to players, not to places: Ctrl+C copies whom the
  // player picked, wherever they now stand.
  std::vector<std::wstring> selected;
  // The names are gathered before rows are added or deleted, since rows_ still matches what the
  // player selected. The bound keeps the index inside rows_.
  for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0 && i < static_cast<int>(rows_.size());
       i = ListView_GetNextItem(list, i, LVNI_SELECTED)) {
    selected.push_back(rows_[static_cast<size_t>(i)][1]);
  }
  const int focusedRow = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  const std::wstring focused = focusedRow >= 0 && focusedRow < static_cast<int>(rows_.size())
                                   ? rows_[static_cast<size_t>(focusedRow)][1]
                                   : std::wstring();
  // New rows at the end, gone ones from the end: the rows above keep their
  // place and the scroll.
  while (static_cast<int>(rows_.size()) < count) {
    LVITEMW item{LVIF_TEXT};
    item.iItem = static_cast<int>(rows_.size());
    item.pszText = const_cast<wchar_t*>(L"");
    ListView_InsertItem(list, &item);
    // Blank like the item just inserted, so the first SetCell with a real name reports a change.
    rows_.emplace_back();
  }
  while (static_cast<int>(rows_.size()) > count) {
    ListView_DeleteItem(list, static_cast<int>(rows_.size()) - 1);
    rows_.pop_back();
  }
  // Chosen by past_, not by `table`: callers must have past_ set or reset to match the table they
  // pass.
  const std::string& nick = past_ ? past_->Nick() : count_.Nick();
  int own = -1;
  bool moved = false;  // a player in another row than before
  for (int i = 0; i < count; ++i) {
    const TableRow row = TableRowOf(table, i);
    // Through std::to_string: std::to_wstring brings the C runtime's wide printf.
    SetCell(i, 0, win::FromUtf8(std::to_string(row.place)));
    // SetCell stands to the left of || so that it runs for each row; the other way round, names
    // after the first change would not be written.
    moved = SetCell(i, 1, win::FromCp1251(row.player)) || moved;
    SetCell(i, 2, win::FromUtf8(std::to_string(row.catches)));
    SetCell(i, 3, win::FromCp1251(row.best));
    // Compared in the table's own encoding, before any conversion. Should the name occur twice,
    // the first row counts as the own one.
    if (own < 0 && row.player == nick) own = i;
  }
  // The list keeps its selection by row number, so it needs mending only when names changed rows.
  if (moved) SelectPlayers(selected, focused);
  if (own != ownRow_) {
    const int was = ownRow_;
    ownRow_ = own;
    // The colour is no part of the text, so a row with the same cells would not be repainted by
    // itself. An own row going from 4 to 2 redraws both; the old one is skipped if it has just
    // been deleted.
    if (was >= 0 && was < count) ListView_RedrawItems(list, was, was);
    if (own >= 0) ListView_RedrawItems(list, own, own);
  }
}

void WholeTableWindow::SelectPlayers(const std::vector<std::wstring>& selected, const std::wstring& focused) {
  const HWND list = Control(kWholeTableList);
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const std::wstring& player = rows_[static_cast<size_t>(i)][1];
    UINT state = std::find(selected.begin(), selected.end(), player) != selected.end() ? LVIS_SELECTED : 0;
    if (!focused.empty() && player == focused) state |= LVIS_FOCUSED;
    // Both flags are compared and set together, so a row whose player was not picked loses what it
    // had from the player there before. Rows already right are left alone.
    if ((ListView_GetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED) & (LVIS_SELECTED | LVIS_FOCUSED)) !=
        state) {
      ListView_SetItemState(list, i, state, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
}

// The player's own row stands out as the overlay's colour.
LRESULT WholeTableWindow::ListCustomDraw(NMLVCUSTOMDRAW& draw) const {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Without this answer the list would not send the item stage below, and no row would be
      // coloured.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (static_cast<int>(draw.nmcd.dwItemSpec) == ownRow_ && !(draw.nmcd.uItemState & CDIS_SELECTED)) {
        draw.clrTextBk = kOwnRowColour;
      }
      return CDRF_DODEFAULT;
  }
  return CDRF_DODEFAULT;
}

void WholeTableWindow::ListKeyDown(WORD key) {
  if (key == VK_F5) OnLiveTableClicked();
  // GetKeyState is negative while the key is held, so everything below needs Ctrl.
  if (GetKeyState(VK_CONTROL) >= 0) return;
  if (key == 'O') OnPastCountClicked();
  if (key == 'C' || key == VK_INSERT) CopyRows();
  // Index -1 applies the state to all the items at once.
  if (key == 'A') ListView_SetItemState(Control(kWholeTableList), -1, LVIS_SELECTED, LVIS_SELECTED);
}

// The selected rows, or every row when none is selected.
void WholeTableWindow::CopyRows() const {
  const CatchTable* table = Shown();
  if (!table) return;
  const HWND list = Control(kWholeTableList);
  std::string text;
  for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0;
       i = ListView_GetNextItem(list, i, LVNI_SELECTED)) {
    // ShowRows puts row i of the table in row i of the list, so the list's index serves for the
    // table too.
    text += TableRowsText(*table, i, 1);
  }
  if (text.empty()) text = TableRowsText(*table, 0, table->Count());
  win::CopyToClipboard(Handle(), win::FromCp1251(text));
}

void WholeTableWindow::OnCommand(int id, int /*code*/) {
  // Esc, as in a dialog.
  if (id == IDCANCEL) ShowWindow(Handle(), SW_HIDE);
  if (id == kMenuPastCount) OnPastCountClicked();
  if (id == kMenuLiveTable) OnLiveTableClicked();
}

LRESULT WholeTableWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      // For WM_SIZE, lParam carries the new client width and height, so the list fills what the
      // menu bar leaves.
      MoveWindow(Control(kWholeTableList), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;

    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.idFrom != static_cast<UINT_PTR>(kWholeTableList)) break;
      if (header.code == NM_CUSTOMDRAW) return ListCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      // Comes only while the list has the focus, which is why Open gives it the focus.
      if (header.code == LVN_KEYDOWN) ListKeyDown(reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
      return 0;
    }
    case WM_CLOSE:
      // The window lives as long as the program; closing it hides it.
      ShowWindow(Handle(), SW_HIDE);
      return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace zandor
