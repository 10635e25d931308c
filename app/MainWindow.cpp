#include "MainWindow.h"

#include <commctrl.h>

#include <string>

#include "MainIds.h"
#include "journal/Journal.h"
#include "overlay/OverlayWindow.h"
#include "screenshot/Screenshot.h"
#include "table/WholeTableWindow.h"
#include "tapline/Tapline.h"
#include "win/ErrorBox.h"
#include "win/WinText.h"

namespace zandor {

namespace {

using namespace ids;

constexpr win::ControlSpec kControls[] = {
    {kNickCaption, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, L"Ваш ник в игре", 38, 8, 76, 13},
    {kStatsButton, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, kShowStatsCaption, 8, 54, 137, 25},
    {kNickBox, WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, L"", 8, 27, 136, 21},
    // Below the design's height: shown, with the window grown, when there is
    // something to say.
    {kStatusLabel, WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, L"", 8, 86, 136, 13},
};
constexpr int kStatusHeight = 16;  // 96-DPI pixels the window grows by

constexpr win::FormSpec kForm = {
    kMainClass,  L"Zandor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 154, 90,
    CLR_INVALID, kControls,
};

// Where a player sees the click gestures of the hook library and the hot key:
// over the main window and its controls.
constexpr wchar_t kGesturesTip[] =
    L"Щелчки в игре:\r\n"
    L"средняя кнопка мыши — запомнить точку под указателем (с зажатой NumPad 1, 2 или 3 — "
    L"в ячейку 1, 2 или 3, без неё — в ячейку 1);\r\n"
    L"F6, F7, F8 — щёлкнуть в точке 1, 2, 3.\r\n"
    L"Win+Up — снимок окна на переднем плане.";
constexpr int kGesturesTipWidth = 320;  // 96-DPI pixels

constexpr SaveDialogSpec kSaveDialog1 = {
    L"jpg",
    L"JPEG|*.jpg",
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
};

// How long closing waits for a disk that answers slowly before it asks.
constexpr DWORD kFinishWaitMs = 10000;
// Windows ends a process some 5 s after WM_ENDSESSION: the journal gets part.
constexpr DWORD kSessionEndWaitMs = 3000;

}  // namespace

MainWindow::MainWindow(Session& session, OverlayWindow& overlay, WholeTableWindow& table)
    : Form(kForm),
      session_(session),
      count_(session.count),
      overlay_(overlay),
      table_(table),
      saveDialog_(kSaveDialog1) {}

void CreateForms(MainWindow& main, WholeTableWindow& table, OverlayWindow& overlay) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  main.Create();
  table.Create(main.Handle());
  overlay.Create(main.Handle());
}

void MainWindow::Loaded() {
  // Owned by the window, so it goes with it.
  const HWND tip = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0,
               MulDiv(kGesturesTipWidth, static_cast<int>(GetDpiForWindow(Handle())), 96));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(30000, 0));
  for (HWND tool : {Handle(), Control(kStatsButton), Control(kNickBox)}) {
    TTTOOLINFOW info{sizeof info};
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(kGesturesTip);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void MainWindow::FormCreate() {
  JournalTellStateTo(Handle());
  sethook(Handle());
  PlaceAt(session_.settings.mainTopLeft);
  count_.SetNick(session_.settings.nick);
  SendMessageW(Control(kNickBox), EM_SETLIMITTEXT, 0, 0);
  SetControlText(kNickBox, win::FromCp1251(count_.Nick()));  // fires OnNickChanged
  ReadWindowsVersion();
  if (!RegisterHotKey(Handle(), kScreenshotHotKeyId, kScreenshotHotKeyModifiers, kScreenshotHotKeyKey)) {
    win::ShowMessage(Handle(), L"Не могу зарегистрировать горячие клавиши WIN+UP");
  }
}

void MainWindow::FormClose() {
  SaveSettings();
  removehook();
  // The catch table stays to the process's end: the overlay can still act on
  // it while the box about unwritten lines is up.
  UnregisterHotKey(Handle(), kScreenshotHotKeyId);
}

// Each window hands its place back; key.ini is written in one go.
void MainWindow::SaveSettings() {
  Settings& settings = session_.settings;
  const win::Place overlay = overlay_.PlaceToStore();
  settings.overlayTopLeft = {overlay.left, overlay.top};
  const win::Place main = PlaceToStore();
  settings.mainTopLeft = {main.left, main.top};
  settings.nick = count_.Nick();
  if (table_.WasOpened()) {
    settings.tableFrame = table_.Frame();
    settings.tableMaximized = table_.MaximizedToStore();
  }
  settings.Write();
}

void MainWindow::OnNickChanged() { count_.SetNick(win::ToCp1251(win::WindowText(Control(kNickBox)))); }

void MainWindow::OnStatsButtonClicked() {
  session_.feed.Locate(Handle());
  ShowStats(!count_.StatsShown());
}

void MainWindow::ShowStats(bool shown) {
  if (shown) {
    overlay_.Show();
  } else {
    overlay_.Hide();
  }
  SetFeedTimerEnabled(shown);
  SetControlText(kStatsButton, shown ? kHideStatsCaption : kShowStatsCaption);
  count_.ShowStats(shown);
}

// What the journal's writer has to say goes in the status line, so that no
// box comes up over the game; the count goes on either way.
void MainWindow::WMJournalState(WPARAM state, LPARAM lines) {
  std::wstring text;
  switch (static_cast<JournalState>(state)) {
    case JournalState::kWriting:
      break;
    case JournalState::kWaiting:
      text = L"Журнал не пишется (" + win::FromUtf8(std::to_string(lines)) + L")";
      break;
    case JournalState::kOwnFiles:
      text = L"Журнал копии " + win::FromUtf8(std::to_string(lines));
      break;
  }
  SetControlText(kStatusLabel, text);
  SetExtraHeight(text.empty() ? 0 : kStatusHeight);
}

namespace {

// Waits up to `ms` for `thread` to end while the windows go on answering (no
// "not responding" over a slow disk). True once it has ended.
bool WaitPumping(HANDLE thread, DWORD ms) {
  if (!thread) return true;
  const ULONGLONG until = GetTickCount64() + ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= until ? 0 : static_cast<DWORD>(until - now);
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

// Lines the journal could not write are not let go unsaid: the player can
// free the file and try again before the program ends.
void MainWindow::FinishJournal() {
  const HANDLE writer = JournalStop();
  WaitPumping(writer, kFinishWaitMs);
  for (int64_t left = JournalWaiting(); left > 0;) {
    const std::wstring text = L"Не записано в журнал строк: " + win::FromUtf8(std::to_string(left)) +
                              L".\n\nФайл журнала занят другой программой или недоступен. Закройте её и "
                              L"нажмите «Повторить». «Отмена» закроет Zandor без этих строк.";
    if (MessageBoxW(Handle(), text.c_str(), L"Zandor", MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) return;
    // The writer's last attempt may still be at a slow disk: it answers first.
    left = WaitPumping(writer, kFinishWaitMs) ? JournalRetry() : JournalWaiting();
  }
}

// Windows ends the session (log-off, restart, shut-down) with these messages
// and no WM_CLOSE, and ends the process soon after: everything is saved now,
// without a box, and what the journal cannot write in time is noted for the
// next start to mark lost.
void MainWindow::EndSession() {
  count_.NickDone();
  try {
    SaveSettings();
  } catch (const std::exception&) {
    // Nobody is left to tell; the journal still gets its time.
  }
  SetFeedTimerEnabled(false);
  macros_.Stop();
  const HANDLE writer = JournalStop();
  if (!writer || WaitForSingleObject(writer, kSessionEndWaitMs) == WAIT_OBJECT_0) JournalNoteLost();
}

bool MainWindow::FeedTick() {
  if (count_.StatsShown()) overlay_.FollowForeground(session_.feed.Game());
  return session_.feed.Tick(Handle());
}

bool MainWindow::FeedConfirmTick() { return session_.feed.Confirm(Handle()); }

void MainWindow::OnFeedTimer() {
  if (FeedTick()) feedConfirmTimer_.Start(kFeedConfirmMs);
}

void MainWindow::OnFeedConfirmTimer() {
  feedConfirmTimer_.Stop();
  if (FeedConfirmTick()) feedConfirmTimer_.Start(kFeedConfirmMs);
}

void MainWindow::WMHotKey(WPARAM wParam) {
  if (wParam == kScreenshotHotKeyId) TakeScreenshot(Handle(), saveDialog_, screenshotBusy_);
}

void MainWindow::SetFeedTimerEnabled(bool enabled) {
  if (enabled) {
    feedTimer_.Start(kFeedTickMs);
  } else {
    feedTimer_.Stop();
    feedConfirmTimer_.Stop();
    session_.feed.DropChange();
  }
}

void MainWindow::OnCommand(int id, int code) {
  if (id == kStatsButton && code == BN_CLICKED) OnStatsButtonClicked();
  if (id == kNickBox && code == EN_CHANGE) OnNickChanged();
  if (id == kNickBox && code == EN_KILLFOCUS) count_.NickDone();
}

LRESULT MainWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case tapline::kHookNotify:
      macros_.OnHookNotify(wParam, lParam);
      return 0;
    case kWmOverlayHidden:
      ShowStats(false);
      return 0;
    case kWmJournalState:
      WMJournalState(wParam, lParam);
      return 0;
    case WM_HOTKEY:
      WMHotKey(wParam);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) EndSession();
      return 0;
    case WM_CLOSE:
      // Again while the box about unwritten lines is up: that box decides.
      if (closing_) return 0;
      // A failed write ends FormClose early: the close is then abandoned.
      count_.NickDone();
      FormClose();
      closing_ = true;
      // Closing goes on while FinishJournal lets messages through: the feed is
      // no longer read, nor are clicks replayed.
      SetFeedTimerEnabled(false);
      macros_.Stop();
      FinishJournal();
      DestroyWindow(Handle());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace zandor
