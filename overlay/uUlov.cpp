#include "uUlov.h"

#include <commctrl.h>
#include <windowsx.h>

#include "UlovIds.h"
#include "journal/Journal.h"
#include "settings/IniFile.h"
#include "state/SharedState.h"
#include "stats/RankingMode.h"
#include "stats/Standings.h"
#include "stats/uFishCount.h"
#include "table/uTablica.h"
#include "win/Clipboard.h"
#include "win/WinText.h"

namespace zandor {
namespace {

using namespace ids;

constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;

constexpr win::ControlSpec kControls[] = {
    {kLb1, WC_STATICW, kLabel, 0, L"Условие: Поймать", 12, 9, 92, 13},
    {kEdit1, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, WS_EX_CLIENTEDGE, L"Карпа", 109,
     5, 160, 21},
    {kComboBox1, WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0, L"", 274, 5, 41, 21, 60},
    {kLb2, WC_STATICW, kLabel, 0, L"Ваш улов:", 8, 28, 51, 13},
    {kLbVash, WC_STATICW, kLabel, 0, L"", 62, 28, 75, 13},
    {kLb3, WC_STATICW, kLabel, 0, L"1 место:", 16, 43, 42, 13},
    {kLabel1, WC_STATICW, kLabel, 0, L"", 62, 43, 75, 13},
    {kLb4, WC_STATICW, kLabel, 0, L"2 место:", 16, 60, 42, 13},
    {kLabel2, WC_STATICW, kLabel, 0, L"", 62, 60, 81, 13},
    {kLb5, WC_STATICW, kLabel, 0, L"3 место:", 16, 77, 42, 13},
    {kLabel3, WC_STATICW, kLabel, 0, L"", 62, 77, 147, 13},
};

constexpr win::FormSpec kForm = {
    kUlovClass, L"Ulov", WS_POPUP, WS_EX_TOPMOST, 323, 94, RGB(225, 222, 189), kControls,
};

constexpr char kSection[] = "WinPos";
constexpr int kDefaultPos = 10;

// Rows 0 to 20 from the top edge drag the overlay (at 96 DPI; more rows at
// a larger scale, so the strip stays as tall as the heading).
constexpr int kDragStripLastRow = 20;

}  // namespace

TFrmUlov* FrmUlov = nullptr;

TFrmUlov::TFrmUlov() : Form(kForm) {}

void TFrmUlov::Loaded() {
  const HWND combo = Control(kComboBox1);
  for (const RankingMode& mode : kRankingModes) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win::FromUtf8(mode.name).c_str()));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);

  PopupMenu1.reset(CreatePopupMenu());
  AppendMenuW(PopupMenu1.get(), MF_STRING, kPopMenuClose, L"Спрятать окно");
  AppendMenuW(PopupMenu1.get(), MF_STRING, kPopMenuClear, L"Очистить");
  AppendMenuW(PopupMenu1.get(), MF_STRING, kPopMenuCopy, L"Копировать итоги");
  AppendMenuW(PopupMenu1.get(), MF_STRING, kPopMenuTable, L"Вся таблица");
}

void TFrmUlov::FormCreate() {
  {
    TIniFile ini(SettingsPath());
    const int left = ini.ReadInteger(kSection, "X", kDefaultPos);
    const int top = ini.ReadInteger(kSection, "Y", kDefaultPos);
    PlaceAt(POINT{left, top});
  }
  ApplyMode();
}

void TFrmUlov::ComboBox1Change() {
  ApplyMode();
  JournalMark(journal::MarkKind::kMode);
}

void TFrmUlov::ApplyMode() {
  const auto mode = RankingModeOf(win::ToUtf8(win::WindowText(Control(kComboBox1))));
  if (mode) {
    FishTable->SetCountMode(mode->countMode);
    EnableWindow(Control(kEdit1), mode->byFishName);
    FishTable->SetFishFilter(mode->byFishName ? win::ToCp1251(win::WindowText(Control(kEdit1)))
                                              : std::string(kAnyFishFilter));
  }
  ClearCount();
}

void TFrmUlov::edit1Change() { ComboBox1Change(); }

void TFrmUlov::PopMenuClearClick() {
  ClearCount();
  JournalMark(journal::MarkKind::kClear);
}

void TFrmUlov::ClearCount() {
  for (int id : {kLbVash, kLabel1, kLabel2, kLabel3}) SetControlText(id, L"");
  PrevLines[0].clear();
  FishTable->Clear();
  if (FrmTablica) FrmTablica->ShowTable();
}

void TFrmUlov::PopMenuTableClick() { FrmTablica->Open(); }

// The main window switches the statistics off, the overlay with them.
void TFrmUlov::PopMenuCloseClick() { SendMessageW(GetWindow(Handle(), GW_OWNER), kWmUlovClose, 0, 0); }

// The whole ranking, for pasting into the game's chat or a forum.
void TFrmUlov::PopMenuCopyClick() {
  const std::string mode = win::ToCp1251(win::WindowText(Control(kComboBox1)));
  const std::string fish = win::ToCp1251(win::WindowText(Control(kEdit1)));
  win::CopyToClipboard(Handle(), win::FromCp1251(StandingsText(*FishTable, mode, fish)));
}

void TFrmUlov::ShowResults(const TFish& table) {
  SetControlText(kLabel1, win::FromCp1251(table.EntryText(0)));
  SetControlText(kLabel2, win::FromCp1251(table.EntryText(1)));
  SetControlText(kLabel3, win::FromCp1251(table.EntryText(2)));
  SetControlText(kLbVash, win::FromCp1251(table.OwnText()));
}

void TFrmUlov::Show() {
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TFrmUlov::Hide() { ShowWindow(Handle(), SW_HIDE); }

LRESULT TFrmUlov::WMNCHitTest(LPARAM lParam) {
  const LRESULT result = DefWindowProcW(Handle(), WM_NCHITTEST, 0, lParam);
  if (GET_Y_LPARAM(lParam) - Top() <= Scale(kDragStripLastRow)) return HTCAPTION;
  return result;
}

void TFrmUlov::OpenPopupMenu(POINT at) {
  TrackPopupMenu(PopupMenu1.get(), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
}

void TFrmUlov::OnCommand(int id, int code) {
  if (id == kComboBox1 && code == CBN_SELCHANGE) ComboBox1Change();
  if (id == kEdit1 && code == EN_CHANGE) edit1Change();
  if (id == kPopMenuClose && code == 0) PopMenuCloseClick();
  if (id == kPopMenuClear && code == 0) PopMenuClearClick();
  if (id == kPopMenuCopy && code == 0) PopMenuCopyClick();
  if (id == kPopMenuTable && code == 0) PopMenuTableClick();
}

LRESULT TFrmUlov::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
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
      PopMenuCloseClick();
      return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace zandor
