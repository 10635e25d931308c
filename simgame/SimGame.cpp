// The simulated fishing game: a window laid out like the real game's, with
// the four-line catch feed at the top and a click target below it. Tests drive
// it with WM_COPYDATA (SimGameProtocol.h) and read it the way Zandor does.

#include <windows.h>
#include <windowsx.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "simgame/CatchFeed.h"
#include "simgame/SimGameOptions.h"
#include "simgame/SimGameProtocol.h"
#include "win/ErrorBox.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace simgame {
namespace {

constexpr int kFeedPanelIds[] = {100, 110};
constexpr int kFeedLineId = 101;  // 101 to 104, top line first
constexpr UINT_PTR kFeedTimer = 1;
// The shortest time between two changes of the feed (see Feed).
constexpr std::chrono::milliseconds kSwapGap{20};

// Client pixels. The locator reads the lines at panel points (522, 19),
// (522, 38), (522, 58) and (522, 77): each line is centred on one.
constexpr int kPanelHeight = 100;
constexpr int kLineLeft = 8;
constexpr int kLineHeight = 19;
constexpr int kLineCentres[] = {19, 38, 58, 77};
constexpr int kTargetTop = 104;
// The middle button's label, in the click target's lower right corner.
constexpr int kMiddleLabelWidth = 200;
constexpr int kMiddleLabelHeight = 18;
constexpr int kTargetMargin = 8;
constexpr int kDecoyWidth = 220;
constexpr int kDecoyHeight = 140;

constexpr COLORREF kFrameColor = RGB(58, 74, 52);
constexpr COLORREF kPanelColor = RGB(20, 36, 52);
constexpr COLORREF kLineColor = RGB(226, 228, 210);
constexpr COLORREF kNewestLineColor = RGB(255, 214, 110);
constexpr COLORREF kWaterColor = RGB(206, 230, 242);
constexpr COLORREF kWaterTextColor = RGB(30, 50, 70);
constexpr COLORREF kMarkColor = RGB(200, 40, 40);

constexpr wchar_t kPanelClass[] = L"SimGameFeedPanel";
constexpr wchar_t kTargetClass[] = L"SimGameClickTarget";
constexpr wchar_t kDecoyClass[] = L"SimGameDecoy";
constexpr wchar_t kOtherScreenClass[] = L"SimGameOtherScreen";

// The screen's DPI when the game scales itself (--scaled), 96 otherwise: the
// layout above is in 96-DPI pixels and is scaled by this.
UINT g_dpi = 96;
int Scaled(int pixels96) { return MulDiv(pixels96, static_cast<int>(g_dpi), 96); }

using zandor::win::FromUtf8;
using zandor::win::SelectedObject;
using zandor::win::ToUtf8;
using zandor::win::UniqueFont;

using UniquePen = zandor::win::UniqueHandle<HPEN, zandor::win::GdiTraits<HPEN>>;

class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &paint_); }
  ~PaintScope() { EndPaint(hwnd_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return paint_.hdc; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
};

// To the console or redirected output the program was started from; started
// from Explorer it has neither, and a message box says it.
void Tell(const std::wstring& text, bool error) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  bool own = false;
  if ((!out || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      0, nullptr);
    own = true;
  }
  if (!out || out == INVALID_HANDLE_VALUE) {
    MessageBoxW(nullptr, text.c_str(), L"SimGame", error ? MB_ICONERROR : MB_ICONINFORMATION);
    return;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string utf8 = ToUtf8(text);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
  if (own) CloseHandle(out);
}

// Takes `this` at WM_NCCREATE, keeps it in GWLP_USERDATA and hands every
// message to T::HandleMessage. No exception gets past it into the system.
template <class T>
class BaseWindow {
 public:
  HWND Hwnd() const { return hwnd_; }

 protected:
  static void Register(const wchar_t* className, COLORREF background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(background);  // the class keeps it for the program's life
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc)) throw std::runtime_error("RegisterClassExW failed");
  }

  void Create(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width, int height,
              HWND parent, int id) {
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    CreateWindowExW(0, className, text, style, x, y, width, height, parent, menu, GetModuleHandleW(nullptr),
                    static_cast<T*>(this));
    if (!hwnd_) throw std::runtime_error("CreateWindowExW failed");
  }

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    T* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
      return self->HandleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
      zandor::win::ShowErrorBox(hwnd, e);
      return 0;
    }
  }
};

// One picture of the catch feed: four one-line statics, the newest line on top.
class FeedPanel : public BaseWindow<FeedPanel> {
 public:
  static void Register() { BaseWindow::Register(kPanelClass, kPanelColor); }

  // Clipped by its sibling, so that the panel underneath paints nothing.
  void Create(HWND parent, int width, int id) {
    BaseWindow::Create(kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                       width, Scaled(kPanelHeight), parent, id);
    font_.reset(CreateFontW(-Scaled(15), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                            L"Tahoma"));
    for (int i = 0; i < 4; ++i) {
      const int top = Scaled(kLineCentres[i] - kLineHeight / 2);
      lines_[i] = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                                  Scaled(kLineLeft), top, width - 2 * Scaled(kLineLeft), Scaled(kLineHeight),
                                  hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFeedLineId + i)),
                                  GetModuleHandleW(nullptr), nullptr);
      SendMessageW(lines_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
  }

  void Write(const std::array<std::wstring, 4>& texts) {
    for (int i = 0; i < 4; ++i) WriteLine(i, texts[i]);
  }

  void WriteLine(int i, const std::wstring& text) { SetWindowTextW(lines_[i], text.c_str()); }

 private:
  friend class BaseWindow<FeedPanel>;

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CTLCOLORSTATIC) {
      const auto dc = reinterpret_cast<HDC>(wp);
      const bool newest = GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == kFeedLineId;
      SetTextColor(dc, newest ? kNewestLineColor : kLineColor);
      SetBkColor(dc, kPanelColor);
      return GetClassLongPtrW(hwnd_, GCLP_HBRBACKGROUND);
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  std::array<HWND, 4> lines_{};
  UniqueFont font_;
};

// The catch feed, double-buffered. A reader (Zandor's tick) finds the panel
// at (1, 1), the uppermost of two identical ones, and then reads its four
// lines one by one; changing those lines one by one would let it read half a
// change. So each change is written into the panel underneath, which then
// goes on top in one step. The panel now underneath catches up at the next
// change, not at once: a reader that found it just before the swap may still
// be reading it, and changes come at least kSwapGap apart.
class Feed {
 public:
  // With stepwise writing the feed changes as a real game's does: the four
  // lines of the front panel are written one after another, `gapMs` apart,
  // so a reader can see a feed half old, half new.
  void Create(HWND parent, int width, StepwiseOrder stepwise, int gapMs) {
    stepwise_ = stepwise;
    gapMs_ = gapMs;
    panels_[0].Create(parent, width, kFeedPanelIds[0]);
    panels_[1].Create(parent, width, kFeedPanelIds[1]);
    SetWindowPos(panels_[front_].Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // Each line enters at the top and pushes the others down, oldest line first.
  void Push(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) {
      std::shift_right(texts_.begin(), texts_.end(), 1);
      texts_[0] = line;
    }
    Show();
  }

  void Set(std::array<std::wstring, 4> texts) {
    texts_ = std::move(texts);
    Show();
  }

  // Both panels to another place of the window, or back to the top.
  void MoveTo(int top) {
    for (FeedPanel& panel : panels_) {
      SetWindowPos(panel.Hwnd(), nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

 private:
  void Show() {
    if (stepwise_ != StepwiseOrder::kNone) {
      WriteStepwise();
      return;
    }
    const auto sinceSwap = std::chrono::steady_clock::now() - lastSwap_;
    if (sinceSwap < kSwapGap) {
      Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(kSwapGap - sinceSwap).count()));
    }
    FeedPanel& back = panels_[1 - front_];
    back.Write(texts_);
    SetWindowPos(back.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    front_ = 1 - front_;
    lastSwap_ = std::chrono::steady_clock::now();
  }

  void WriteStepwise() {
    for (int step = 0; step < 4; ++step) {
      if (step > 0) Sleep(static_cast<DWORD>(gapMs_));
      const int line = stepwise_ == StepwiseOrder::kTopFirst ? step : 3 - step;
      panels_[front_].WriteLine(line, texts_[line]);
    }
  }

  std::array<FeedPanel, 2> panels_;
  int front_ = 0;
  StepwiseOrder stepwise_ = StepwiseOrder::kNone;
  int gapMs_ = 0;
  std::array<std::wstring, 4> texts_;
  std::chrono::steady_clock::time_point lastSwap_;
};

// The water: counts clicks (a left button down and up at one point) and marks
// them; counts the middle button's messages apart, on a label of its own.
class ClickTarget : public BaseWindow<ClickTarget> {
 public:
  static void Register() { BaseWindow::Register(kTargetClass, kWaterColor); }

  void Create(HWND parent, RECT rect) {
    font_.reset(CreateFontW(-Scaled(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                            L"Tahoma"));
    pen_.reset(CreatePen(PS_SOLID, 2, kMarkColor));
    // Clipped by its label, which its own painting would otherwise cover.
    BaseWindow::Create(kTargetClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                       rect.right - rect.left, rect.bottom - rect.top, parent, kClickTargetId);
    const int width = Scaled(kMiddleLabelWidth);
    const int height = Scaled(kMiddleLabelHeight);
    middleLabel_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                                   rect.right - rect.left - Scaled(kTargetMargin) - width,
                                   rect.bottom - rect.top - Scaled(kTargetMargin) - height, width, height,
                                   hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMiddleButtonId)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(middleLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    Update();
    UpdateMiddle();
  }

  void Clear() {
    clicks_.clear();
    down_.reset();
    middleMessages_ = 0;
    Update();
    UpdateMiddle();
  }

 private:
  friend class BaseWindow<ClickTarget>;

  void Update() {
    text_ = L"Щелчки: " + std::to_wstring(clicks_.size());
    for (const Click& c : clicks_) {
      text_ += L' ' + std::to_wstring(c.at.x) + L',' + std::to_wstring(c.at.y);
      if (c.flags) text_ += L"/" + std::to_wstring(c.flags);
    }
    SetWindowTextW(hwnd_, text_.c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void UpdateMiddle() {
    SetWindowTextW(middleLabel_, (L"Средняя кнопка: " + std::to_wstring(middleMessages_)).c_str());
  }

  void Paint() {
    PaintScope paint(hwnd_);
    const HDC dc = paint.Dc();
    RECT box;
    GetClientRect(hwnd_, &box);
    InflateRect(&box, -8, -6);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWaterTextColor);
    {
      SelectedObject font(dc, font_.get());
      DrawTextW(dc, text_.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectedObject pen(dc, pen_.get());
    for (const Click& c : clicks_) {
      const POINT p = c.at;
      MoveToEx(dc, p.x - 4, p.y - 4, nullptr);
      LineTo(dc, p.x + 5, p.y + 5);
      MoveToEx(dc, p.x + 4, p.y - 4, nullptr);
      LineTo(dc, p.x - 5, p.y + 5);
    }
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_LBUTTONDOWN:
        // Clicks are posted with any coordinates, negative ones too.
        down_ = Click{{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp};
        return 0;
      case WM_LBUTTONUP:
        if (down_ && down_->at.x == GET_X_LPARAM(lp) && down_->at.y == GET_Y_LPARAM(lp)) {
          clicks_.push_back({down_->at, down_->flags | wp});
          Update();
        }
        down_.reset();
        return 0;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        ++middleMessages_;
        UpdateMiddle();
        return 0;
      case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wp), kWaterTextColor);
        SetBkColor(reinterpret_cast<HDC>(wp), kWaterColor);
        return GetClassLongPtrW(hwnd_, GCLP_HBRBACKGROUND);
      case WM_PAINT:
        Paint();
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  struct Click {
    POINT at;
    WPARAM flags;  // of the down and up messages together
  };
  std::vector<Click> clicks_;
  std::optional<Click> down_;
  int middleMessages_ = 0;
  HWND middleLabel_ = nullptr;
  std::wstring text_;
  UniqueFont font_;
  UniquePen pen_;
};

class GameWindow : public BaseWindow<GameWindow> {
 public:
  static void Register() { BaseWindow::Register(kGameClass, kFrameColor); }

  // A fixed-size window, like the game's: the locator checks the outer size.
  void Create(const Options& options) {
    options_ = options;
    BaseWindow::Create(kGameClass, options.title.c_str(),
                       WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                       CW_USEDEFAULT, CW_USEDEFAULT, Scaled(kGameOuterWidth), Scaled(kGameOuterHeight),
                       nullptr, 0);
  }

  // Lines of its own, until the source runs dry; paused, from the first resume.
  void StartFeed(std::unique_ptr<CatchSource> source, bool paused) {
    source_ = std::move(source);
    paused_ = paused;
    due_ = std::chrono::steady_clock::now();
    ScheduleNext();
  }

 private:
  friend class BaseWindow<GameWindow>;

  void OnCreate() {
    RECT client;
    GetClientRect(hwnd_, &client);
    feed_.Create(hwnd_, client.right, options_.stepwise, options_.writeGapMs);
    target_.Create(hwnd_, {0, Scaled(kTargetTop), client.right, client.bottom});
  }

  LRESULT OnCopyData(const COPYDATASTRUCT& data) {
    std::string_view text;
    if (data.lpData) text = {static_cast<const char*>(data.lpData), data.cbData};
    while (text.ends_with('\0')) text.remove_suffix(1);

    switch (data.dwData) {
      case kPushLine:
        feed_.Push({FromUtf8(text)});
        Log({FromUtf8(text)});
        return 1;
      case kSetLines: {
        std::array<std::wstring, 4> lines;
        for (std::wstring& line : lines) {
          if (text.empty()) break;
          const size_t end = text.find('\n');
          line = FromUtf8(text.substr(0, end));
          text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        feed_.Set(std::move(lines));
        return 1;
      }
      case kMinimize:
        ShowWindow(hwnd_, SW_MINIMIZE);
        return 1;
      case kRestore:
        ShowWindow(hwnd_, SW_RESTORE);
        return 1;
      case kClose:
        DestroyWindow(hwnd_);
        return 1;
      case kClearClicks:
        target_.Clear();
        return 1;
      case kFeedAway:
        ShowOtherScreen(text == "panel");
        return 1;
      case kFeedBack:
        ShowFeed();
        return 1;
      case kMark:
        Log({L"#" + FromUtf8(text)});
        return 1;
      case kPause:
        paused_ = true;
        KillTimer(hwnd_, kFeedTimer);
        return 1;
      case kResume:
        if (paused_) {
          paused_ = false;
          due_ = std::chrono::steady_clock::now();
          ScheduleNext();
        }
        return 1;
    }
    return 0;
  }

  // Another screen of the game: the feed moves down out of the top band,
  // where either nothing or (withPanel) an empty panel of that screen stands.
  void ShowOtherScreen(bool withPanel) {
    ShowFeed();
    RECT client;
    GetClientRect(hwnd_, &client);
    feed_.MoveTo(client.bottom - Scaled(kPanelHeight));
    if (!withPanel) return;
    otherScreen_ = CreateWindowExW(0, kOtherScreenClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                   Scaled(kPanelHeight), hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(otherScreen_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  void ShowFeed() {
    // A hidden child still counts for ChildWindowFromPoint: the other screen goes.
    if (otherScreen_) DestroyWindow(otherScreen_);
    otherScreen_ = nullptr;
    feed_.MoveTo(0);
  }

  // Every line shown, oldest first, in UTF-8, at once on disk: a soak test
  // reads what the game posted.
  void Log(const std::vector<std::wstring>& lines) {
    if (options_.logPath.empty()) return;
    if (!log_.is_open()) log_.open(options_.logPath.c_str(), std::ios::binary | std::ios::app);
    for (const std::wstring& line : lines) log_ << ToUtf8(line) << '\n';
    log_.flush();
  }

  // Each delay counts from when the line before was due, not from when its
  // writing ended, so that a steady stream stays steady with stepwise writing.
  // A line already late goes now, without catching up.
  void ScheduleNext() {
    if (!source_) return;
    if (!pending_) pending_ = source_->Next();
    if (pending_ && !paused_) {
      const auto now = std::chrono::steady_clock::now();
      due_ = std::max(due_ + std::chrono::milliseconds(pending_->delayMs), now);
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due_ - now).count();
      SetTimer(hwnd_, kFeedTimer, std::max<UINT>(static_cast<UINT>(wait), USER_TIMER_MINIMUM), nullptr);
    }
  }

  // Lines that follow within kSwapGap (a burst of the random catches, or
  // script lines with short delays) show together, in one change.
  void OnFeedTimer() {
    KillTimer(hwnd_, kFeedTimer);
    if (paused_) return;  // a WM_TIMER posted before the pause
    std::vector<std::wstring> lines;
    while (pending_ && (lines.empty() || pending_->delayMs < kSwapGap.count())) {
      lines.push_back(FromUtf8(pending_->text));
      pending_ = source_->Next();
    }
    if (!lines.empty()) {
      feed_.Push(lines);
      Log(lines);
    }
    ScheduleNext();
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CREATE:
        OnCreate();
        return 0;
      case WM_COPYDATA:
        return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lp));
      case WM_TIMER:
        if (wp == kFeedTimer) OnFeedTimer();
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

  Options options_;
  Feed feed_;
  ClickTarget target_;
  HWND otherScreen_ = nullptr;
  std::ofstream log_;
  std::unique_ptr<CatchSource> source_;
  std::optional<FeedLine> pending_;
  std::chrono::steady_clock::time_point due_;  // of the pending line
  bool paused_ = false;
};

// A class of windows that only paint their background.
void RegisterPlainClass(const wchar_t* name, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// Small plain windows cascading over the game, shown on top of it without
// taking the focus, so the game sits behind many others.
void OpenDecoys(int count, HWND game) {
  RegisterPlainClass(kDecoyClass, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));

  RECT gameRect;
  GetWindowRect(game, &gameRect);
  for (int i = 0; i < count; ++i) {
    const int x = gameRect.left + Scaled(40 + (i % 10) * 60 + (i / 10 % 4) * 15);
    const int y = gameRect.top + Scaled(160 + (i % 10) * 24 + (i / 10 % 4) * 60);
    const std::wstring title = L"Окно " + std::to_wstring(i + 1);
    HWND decoy =
        CreateWindowExW(0, kDecoyClass, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, Scaled(kDecoyWidth),
                        Scaled(kDecoyHeight), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(decoy, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + std::min(count, 1), argv + count);
  LocalFree(argv);
  return args;
}

std::unique_ptr<CatchSource> MakeSource(const Options& options) {
  switch (options.feed) {
    case FeedMode::kRandom:
      return std::make_unique<RandomCatches>(options.seed.value_or(std::random_device{}()),
                                             options.intervalMs);
    case FeedMode::kScript: {
      std::ifstream file(options.scriptPath.c_str(), std::ios::binary);
      if (!file) throw std::runtime_error("cannot read the script " + ToUtf8(options.scriptPath));
      const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      std::vector<FeedLine> lines = ParseScript(bytes);
      if (options.intervalMs) {
        for (FeedLine& line : lines) line.delayMs = *options.intervalMs;
      }
      return std::make_unique<ScriptedCatches>(std::move(lines));
    }
    case FeedMode::kQuiet:
      break;
  }
  return nullptr;
}

int Run(int show) {
  Options options;
  std::wstring error;
  if (!ParseOptions(Arguments(), options, error)) {
    Tell(L"SimGame: " + error + L"\n\n" + kUsage, true);
    return 2;
  }
  if (options.help) {
    Tell(kUsage, false);
    return 0;
  }
  std::unique_ptr<CatchSource> source;
  try {
    source = MakeSource(options);
  } catch (const std::exception& e) {
    Tell(L"SimGame: " + FromUtf8(e.what()) + L"\n", true);
    return 2;
  }

  if (options.scaled) {
    // A game that scales itself: system-aware, laid out for the screen's DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    g_dpi = GetDpiForSystem();
  }
  GameWindow::Register();
  FeedPanel::Register();
  // The class keeps the brush for the program's life.
  RegisterPlainClass(kOtherScreenClass, CreateSolidBrush(kPanelColor));
  ClickTarget::Register();
  GameWindow game;
  game.Create(options);
  ShowWindow(game.Hwnd(), show);
  UpdateWindow(game.Hwnd());
  OpenDecoys(options.decoys, game.Hwnd());
  game.StartFeed(std::move(source), options.paused);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace simgame

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  try {
    return simgame::Run(show);
  } catch (const std::exception& e) {
    zandor::win::ShowErrorBox(nullptr, e);
    return 1;
  }
}
