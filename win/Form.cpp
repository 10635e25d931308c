#include "Form.h"

#include <commctrl.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "ErrorBox.h"
#include "WinText.h"

namespace zandor::win {
namespace {

// Tahoma 8 points: a character height of 11 pixels at 96 DPI.
constexpr int kFontPoints = 8;

UniqueFont CreateFormFont(UINT dpi) {
  return UniqueFont(CreateFontW(-MulDiv(kFontPoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE,
                                FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
Place PlaceOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

Monitor MonitorOf(HMONITOR monitor) {
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(monitor, &info);
  return {FromRECT(info.rcMonitor), FromRECT(info.rcWork)};
}

// The monitors there are now, in the physical pixels of our per-monitor
// aware windows.
std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<Monitor>*>(list)->push_back(MonitorOf(monitor));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace

bool IsLabel(const ControlSpec& layout) { return std::wstring_view(layout.className) == WC_STATICW; }

Form::~Form() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void Form::Create(HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (design_.background != CLR_INVALID) background_.reset(CreateSolidBrush(design_.background));

  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hbrBackground = background_ ? background_.get() : GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = design_.className;
  RegisterClassExW(&wc);

  CreateWindowExW(design_.exStyle, design_.className, design_.caption, design_.style, CW_USEDEFAULT,
                  CW_USEDEFAULT, 0, 0, owner, nullptr, instance, this);
  if (!hwnd_) throw std::runtime_error("cannot create the window");

  for (const ControlSpec& c : design_.controls) {
    CreateWindowExW(c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 0, 0, hwnd_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
  }
  Loaded();
  ApplyDpi(GetDpiForWindow(hwnd_));

  // Creation ends like any handler: an error is shown, and the program goes on.
  try {
    FormCreate();
  } catch (const std::exception& e) {
    ShowErrorBox(hwnd_, e);
  }
}

LRESULT CALLBACK Form::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Form* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  try {
    return self->Dispatch(msg, wParam, lParam);
  } catch (const std::exception& e) {
    // The handler's remaining steps do not run; the loop goes on.
    ShowErrorBox(hwnd, e);
    return 0;
  }
}

UINT_PTR Form::AddTimer(Timer& timer) {
  for (size_t slot = 0; slot < timers_.size(); ++slot) {
    if (timers_[slot]) continue;
    timers_[slot] = &timer;
    return slot + 1;
  }
  std::terminate();  // the program's own wiring, fixed
}

LRESULT Form::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam >= 1 && wParam <= timers_.size() && timers_[wParam - 1]) {
        const Timer& timer = *timers_[wParam - 1];
        timer.tick_(timer.owner_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      const UINT oldDpi = dpi_;
      ApplyDpi(HIWORD(wParam));  // a fixed size frame now has its design's size for the new DPI
      std::optional<Size> fixedSize;
      if (!Resizable()) {
        RECT frame{};
        GetWindowRect(hwnd_, &frame);
        fixedSize = Size{frame.right - frame.left, frame.bottom - frame.top};
      }
      const Place frame =
          FrameForNewDpi(PlaceOf(*reinterpret_cast<const RECT*>(lParam)), placing_, fixedSize);
      SetWindowPos(hwnd_, nullptr, frame.left, frame.top, frame.width, frame.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      DpiChanged(oldDpi);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      const ControlSpec* layout = SpecOf(reinterpret_cast<HWND>(lParam));
      if (layout && IsLabel(*layout) && background_) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, design_.background);
        return reinterpret_cast<LRESULT>(background_.get());
      }
      break;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case DM_GETDEFID:
      return DefaultButton();
  }
  return OnMessage(msg, wParam, lParam);
}

// Like a dialog: the focus goes back to the control that had it when the
// window was left, or to the first control in the tab order.
void Form::OnActivate(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) focus_ = focus;
    return;
  }
  if (IsIconic(hwnd_)) return;
  if (!focus_ || !IsChild(hwnd_, focus_) || !IsWindowEnabled(focus_)) {
    focus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  }
  SetFocus(focus_ ? focus_ : hwnd_);
}

// The dialog manager asks for the default button on Enter: the focused push
// button, so that Enter clicks it.
LRESULT Form::DefaultButton() const {
  const HWND focus = GetFocus();
  if (!focus || !IsChild(hwnd_, focus)) return 0;
  if (!(SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return 0;
  return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
}

LRESULT Form::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

const ControlSpec* Form::SpecOf(HWND control) const {
  if (!control || GetParent(control) != hwnd_) return nullptr;
  const int id = GetDlgCtrlID(control);
  for (const ControlSpec& c : design_.controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void Form::ApplyDpi(UINT dpi) {
  dpi_ = dpi ? dpi : 96;
  font_ = CreateFormFont(dpi_);
  for (const ControlSpec& c : design_.controls) {
    SendMessageW(Control(c.id), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    LayOutControl(c);
  }
  FitFrame();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::FitFrame() {
  RECT frame{0, 0, Scale(design_.clientWidth), Scale(design_.clientHeight + extraHeight_)};
  AdjustWindowRectExForDpi(&frame, design_.style, FALSE, design_.exStyle, dpi_);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetExtraHeight(int pixels96) {
  extraHeight_ = pixels96;
  FitFrame();
}

void Form::LayOutControl(const ControlSpec& c) {
  const HWND control = Control(c.id);
  int width = Scale(c.width);
  if (IsLabel(c)) {
    // A label's width follows its text, measured in the form's font.
    const std::wstring text = WindowText(control);
    WindowDC dc(control);
    SelectedObject font(dc.get(), font_.get());
    SIZE extent{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    width = extent.cx;
  }
  const int height = Scale(c.height + c.listHeight);
  SetWindowPos(control, nullptr, Scale(c.left), Scale(c.top), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetControlText(int id, std::wstring_view text) {
  SetWindowTextW(Control(id), std::wstring(text).c_str());
  const ControlSpec* layout = SpecOf(Control(id));
  if (layout && IsLabel(*layout)) {
    LayOutControl(*layout);
    // The old, longer text may still stand on the form's surface.
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
}

void Form::ShowModal() {
  const HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  modal_ = true;
  MSG msg;
  while (modal_ && hwnd_) {  // gone with its owner, should the program end meanwhile
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    if (!IsDialogMessageW(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner first, so that the activation goes back to it.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(hwnd_, SW_HIDE);
}

RECT Form::RestoredFrame() const {
  if (IsIconic(hwnd_) || IsZoomed(hwnd_)) {
    // The restored place is kept in workspace coordinates.
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(hwnd_, &placement);
    const HMONITOR monitor = MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST);
    return ToRECT(ScreenFromWorkspace(FromRECT(placement.rcNormalPosition), MonitorOf(monitor)));
  }
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  return frame;
}

POINT Form::TopLeft() const {
  const RECT frame = RestoredFrame();
  return {frame.left, frame.top};
}

bool Form::Maximized() const {
  if (IsZoomed(hwnd_)) return true;
  WINDOWPLACEMENT placement{sizeof placement};
  return IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement) &&
         (placement.flags & WPF_RESTORETOMAXIMIZED) != 0;
}

void Form::PlaceAt(const Place& stored) {
  stored_ = stored;
  const Place place = PlaceOnMonitors(stored, Monitors());
  // Moved onto a monitor of another scale, the window gets WM_DPICHANGED
  // while SetWindowPos runs; the place stays as stored then.
  placing_ = place;
  SetWindowPos(hwnd_, nullptr, place.left, place.top, place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE | (Resizable() ? 0 : SWP_NOSIZE));
  placing_.reset();
  placed_ = PlaceOf(RestoredFrame());
}

void Form::PlaceAt(POINT storedTopLeft) {
  const Place frame = PlaceOf(RestoredFrame());
  PlaceAt(Place{storedTopLeft.x, storedTopLeft.y, frame.width, frame.height});
}

Place Form::PlaceToStore() const {
  const Place now = PlaceOf(RestoredFrame());
  if (!stored_) return now;
  // A window of fixed size changes its size with the DPI: its corner tells.
  const bool moved = Resizable() ? now != placed_ : now.left != placed_.left || now.top != placed_.top;
  return moved ? now : *stored_;
}

namespace {

bool IsDown(int key) { return GetKeyState(key) < 0; }

// The keys that DefWindowProc turns into window commands on Windows: Alt+F4
// closes the window, Shift+F10 and the menu key ask for the context menu of
// the control with the focus. Done here for every form, because under Wine a
// combo box with the focus swallows every system key, and with them these.
bool TranslateWindowKeys(HWND form, const MSG& msg) {
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (HIWORD(msg.lParam) & KF_ALTDOWN)) {
    SendMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  const bool contextKey = (msg.message == WM_KEYUP && msg.wParam == VK_APPS) ||
                          (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10 && IsDown(VK_SHIFT));
  if (contextKey) {
    SendMessageW(msg.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
    return true;
  }
  return false;
}

}  // namespace

int RunMessageLoop(std::initializer_list<const Form*> forms) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    bool handled = false;
    for (const Form* form : forms) {
      const HWND hwnd = form->Handle();
      if (!hwnd || (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd))) continue;
      handled = TranslateWindowKeys(hwnd, msg) || IsDialogMessageW(hwnd, &msg);
      break;
    }
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace zandor::win
