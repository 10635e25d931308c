#include "OverlayWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include "OverlayIds.h"
#include "stats/RankingMode.h"
#include "stats/Standings.h"
#include "table/WholeTableWindow.h"
#include "win/Clipboard.h"
#include "win/WinText.h"

namespace zandor {
namespace {

using namespace ids;

constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;

constexpr win::ControlSpec kControls[] = {
    {kConditionLabel, WC_STATICW, kLabel, 0, L"Условие: Поймать", 12, 9, 92, 13},
    {kFishBox, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, WS_EX_CLIENTEDGE, L"Карпа", 109,
     5, 160, 21},
    {kModeList, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0, L"", 274, 5, 41, 21, 60},
    {kOwnCaption, WC_STATICW, kLabel, 0, L"Ваш улов:", 8, 28, 51, 13},
    {kOwnResult, WC_STATICW, kLabel, 0, L"", 62, 28, 75, 13},
    {kPlace1Caption, WC_STATICW, kLabel, 0, L"1 место:", 16, 43, 42, 13},
    {kPlace1Result, WC_STATICW, kLabel, 0, L"", 62, 43, 75, 13},
    {kPlace2Caption, WC_STATICW, kLabel, 0, L"2 место:", 16, 60, 42, 13},
    {kPlace2Result, WC_STATICW, kLabel, 0, L"", 62, 60, 81, 13},
    {kPlace3Caption, WC_STATICW, kLabel, 0, L"3 место:", 16, 77, 42, 13},
    {kPlace3Result, WC_STATICW, kLabel, 0, L"", 62, 77, 147, 13},
};

constexpr win::FormSpec kForm = {
    kOverlayClass, L"Ulov", WS_POPUP, WS_EX_TOPMOST, 323, 94, RGB(225, 222, 189), kControls,
};

// Rows 0 to 20 from the top edge drag the overlay (at 96 DPI; more rows at
// a larger scale, so the strip stays as tall as the heading).
constexpr int kDragStripLastRow = 20;

}  // namespace

OverlayWindow::OverlayWindow(Count& count, WholeTableWindow& table, const Settings& settings)
    : Form(kForm), count_(count), table_(table), settings_(settings) {
  count.AddView(view_);
}

void OverlayWindow::Loaded() {
  const HWND combo = Control(kModeList);
  for (const RankingMode& mode : kRankingModes) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win::FromUtf8(mode.name).c_str()));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);

  menu_.reset(CreatePopupMenu());
  AppendMenuW(menu_.get(), MF_STRING, kMenuHide, L"Спрятать окно");
  AppendMenuW(menu_.get(), MF_STRING, kMenuClear, L"Очистить");
  AppendMenuW(menu_.get(), MF_STRING, kMenuCopy, L"Копировать итоги");
  AppendMenuW(menu_.get(), MF_STRING, kMenuWholeTable, L"Вся таблица");
}

void OverlayWindow::FormCreate() { PlaceAt(settings_.overlayTopLeft); }

// The mode and fish of the controls: a new count.
void OverlayWindow::OnModeChanged() {
  const auto mode = RankingModeOf(win::ToUtf8(win::WindowText(Control(kModeList))));
  if (!mode) return;
  EnableWindow(Control(kFishBox), mode->byFishName);
  count_.Begin(*mode, win::ToCp1251(win::WindowText(Control(kFishBox))));
}

void OverlayWindow::OnFishNameChanged() { OnModeChanged(); }

void OverlayWindow::OnClearClicked() { count_.Clear(); }

void OverlayWindow::CountBegan() {
  for (int id : {kOwnResult, kPlace1Result, kPlace2Result, kPlace3Result}) SetControlText(id, L"");
}

void OverlayWindow::OnWholeTableClicked() { table_.Open(); }

// The main window switches the statistics off, the overlay with them.
void OverlayWindow::OnHideClicked() { SendMessageW(owner_, kWmOverlayHidden, 0, 0); }

// The whole ranking, for pasting into the game's chat or a forum.
void OverlayWindow::OnCopyClicked() {
  const std::string mode = win::ToCp1251(win::WindowText(Control(kModeList)));
  const std::string fish = win::ToCp1251(win::WindowText(Control(kFishBox)));
  win::CopyToClipboard(Handle(), win::FromCp1251(StandingsText(count_.Table(), mode, fish)));
}

void OverlayWindow::CountChanged(const CatchTable& table) {
  SetControlText(kPlace1Result, win::FromCp1251(table.EntryText(0)));
  SetControlText(kPlace2Result, win::FromCp1251(table.EntryText(1)));
  SetControlText(kPlace3Result, win::FromCp1251(table.EntryText(2)));
  SetControlText(kOwnResult, win::FromCp1251(table.OwnText()));
}

void OverlayWindow::Show() {
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void OverlayWindow::Hide() { ShowWindow(Handle(), SW_HIDE); }

void OverlayWindow::FollowForeground(HWND game) {
  const HWND front = GetForegroundWindow();
  // The whole table and its past-count dialog are ours as the main window
  // is: the player looks there.
  const HWND table = table_.Handle();
  if (front == game || front == Handle() || front == owner_ || front == table ||
      (front && GetWindow(front, GW_OWNER) == table)) {
    if (!Showing()) Show();
  } else {
    Hide();
  }
}

LRESULT OverlayWindow::WMNCHitTest(LPARAM lParam) {
  const LRESULT result = DefWindowProcW(Handle(), WM_NCHITTEST, 0, lParam);
  if (GET_Y_LPARAM(lParam) - Top() <= Scale(kDragStripLastRow)) return HTCAPTION;
  return result;
}

void OverlayWindow::OpenPopupMenu(POINT at) {
  TrackPopupMenu(menu_.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
}

void OverlayWindow::OnCommand(int id, int code) {
  if (id == kModeList && code == CBN_SELCHANGE) OnModeChanged();
  if (id == kFishBox && code == EN_CHANGE) OnFishNameChanged();
  if (id == kMenuHide && code == 0) OnHideClicked();
  if (id == kMenuClear && code == 0) OnClearClicked();
  if (id == kMenuCopy && code == 0) OnCopyClicked();
  if (id == kMenuWholeTable && code == 0) OnWholeTableClicked();
}

LRESULT OverlayWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      return WMNCHitTest(lParam);
    case WM_CONTEXTMENU:
      // -1: Shift+F10 or the menu key.
      OpenPopupMenu(lParam == -1 ? POINT{Left(), Top()} : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_NCRBUTTONDOWN:
      // The drag strip answers HTCAPTION. Under Wine DefWindowProc takes a
      // right press there for the window menu, which the overlay lacks, and
      // swallows the release; on Windows the release would bring
      // WM_CONTEXTMENU. So the strip handles both itself, on either system.
      if (wParam == HTCAPTION) return 0;
      break;
    case WM_NCRBUTTONUP:
      if (wParam != HTCAPTION) break;
      OpenPopupMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_CLOSE:
      // Alt+F4 or a close request from outside hides the overlay as its
      // menu does: the window lives as long as the program.
      OnHideClicked();
      return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace zandor
