#include "simgame/SimGameWindow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "simgame/SimGameProtocol.h"
#include "win/WinText.h"

namespace simgame {
namespace {

constexpr UINT_PTR kFeedTimer = 1;
constexpr UINT_PTR kBlankTimer = 2;  // the end of a blank feed

// 96-DPI pixels.
constexpr int kTargetTop = 104;
constexpr int kDecoyWidth = 220;
constexpr int kDecoyHeight = 140;

constexpr COLORREF kFrameColor = RGB(58, 74, 52);

constexpr wchar_t kDecoyClass[] = L"SimGameDecoy";
constexpr wchar_t kOtherScreenClass[] = L"SimGameOtherScreen";

using zandor::win::FromUtf8;
using zandor::win::ToUtf8;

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

}  // namespace

// A fixed-size window, like the game's: the locator checks the outer size.
// The form fits its frame around this client size; FormCreate then gives the
// frame the game's outer size (see there).
GameDesign::GameDesign(const std::wstring& caption)
    : title(caption),
      design{.className = kGameClass,
             .caption = title.c_str(),
             .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
             .exStyle = 0,
             .clientWidth = kGameOuterWidth,
             .clientHeight = kGameOuterHeight,
             .background = kFrameColor,
             .controls = {}} {}

SimGameWindow::SimGameWindow(const Options& options, UINT dpi)
    : GameDesign(options.title), Form(design), options_(options), dpi_(dpi) {}

// The window goes while its children's objects are still there; the form's
// own destructor would destroy it only after them.
SimGameWindow::~SimGameWindow() {
  if (Handle()) DestroyWindow(Handle());
}

void SimGameWindow::RegisterClasses() {
  FeedPanel::Register();
  // The class keeps the brush for the program's life.
  RegisterPlainClass(kOtherScreenClass, CreateSolidBrush(kPanelColor));
  ClickTarget::Register();
}

void SimGameWindow::FormCreate() {
  // The outer size, as the game's: the form fits its frame around a client
  // size scaled by its own idea of the DPI (see dpi_), and the frame's parts
  // do not grow with the DPI as the client area does.
  SetWindowPos(Handle(), nullptr, 0, 0, Scaled(kGameOuterWidth, dpi_), Scaled(kGameOuterHeight, dpi_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(Handle(), &client);
  feed_.Create(Handle(), client.right, dpi_, options_.stepwise, options_.writeGapMs);
  target_.Create(Handle(), {0, Scaled(kTargetTop, dpi_), client.right, client.bottom}, dpi_);
}

void SimGameWindow::OpenDecoys(int count) {
  RegisterPlainClass(kDecoyClass, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));

  RECT gameRect;
  GetWindowRect(Handle(), &gameRect);
  for (int i = 0; i < count; ++i) {
    const int x = gameRect.left + Scaled(40 + (i % 10) * 60 + (i / 10 % 4) * 15, dpi_);
    const int y = gameRect.top + Scaled(160 + (i % 10) * 24 + (i / 10 % 4) * 60, dpi_);
    const std::wstring title = L"Окно " + std::to_wstring(i + 1);
    HWND decoy =
        CreateWindowExW(0, kDecoyClass, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, Scaled(kDecoyWidth, dpi_),
                        Scaled(kDecoyHeight, dpi_), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(decoy, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void SimGameWindow::StartFeed(std::unique_ptr<CatchSource> source, bool paused) {
  source_ = std::move(source);
  paused_ = paused;
  due_ = std::chrono::steady_clock::now();
  ScheduleNext();
}

LRESULT SimGameWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA:
      return OnCopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
      if (wParam == kFeedTimer) OnFeedTimer();
      if (wParam == kBlankTimer) {
        KillTimer(Handle(), kBlankTimer);
        feed_.Show();
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

LRESULT SimGameWindow::OnCopyData(const COPYDATASTRUCT& data) {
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
      ShowWindow(Handle(), SW_MINIMIZE);
      return 1;
    case kRestore:
      ShowWindow(Handle(), SW_RESTORE);
      return 1;
    case kClose:
      DestroyWindow(Handle());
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
    case kBlank: {
      int ms = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
      if (error != std::errc() || end != text.data() + text.size() || ms < 1 || ms > 60'000) return 0;
      feed_.Blank();
      SetTimer(Handle(), kBlankTimer, static_cast<UINT>(ms), nullptr);
      return 1;
    }
    case kPause:
      paused_ = true;
      KillTimer(Handle(), kFeedTimer);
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
void SimGameWindow::ShowOtherScreen(bool withPanel) {
  ShowFeed();
  RECT client;
  GetClientRect(Handle(), &client);
  feed_.MoveTo(client.bottom - Scaled(kFeedPanelHeight, dpi_));
  if (!withPanel) return;
  otherScreen_ =
      CreateWindowExW(0, kOtherScreenClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                      Scaled(kFeedPanelHeight, dpi_), Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowPos(otherScreen_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SimGameWindow::ShowFeed() {
  // A hidden child still counts for ChildWindowFromPoint: the other screen goes.
  if (otherScreen_) DestroyWindow(otherScreen_);
  otherScreen_ = nullptr;
  feed_.MoveTo(0);
}

// Every line shown, oldest first, in UTF-8, at once on disk: a soak test
// reads what the game posted.
void SimGameWindow::Log(const std::vector<std::wstring>& lines) {
  if (options_.logPath.empty()) return;
  if (!log_.is_open()) log_.open(options_.logPath.c_str(), std::ios::binary | std::ios::app);
  for (const std::wstring& line : lines) log_ << ToUtf8(line) << '\n';
  log_.flush();
}

// Each delay counts from when the line before was due, not from when its
// writing ended, so that a steady stream stays steady with stepwise writing.
// A line already late goes now, without catching up.
void SimGameWindow::ScheduleNext() {
  if (!source_) return;
  if (!pending_) pending_ = source_->Next();
  if (pending_ && !paused_) {
    const auto now = std::chrono::steady_clock::now();
    due_ = std::max(due_ + std::chrono::milliseconds(pending_->delayMs), now);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due_ - now).count();
    SetTimer(Handle(), kFeedTimer, std::max<UINT>(static_cast<UINT>(wait), USER_TIMER_MINIMUM), nullptr);
  }
}

// Lines that follow within kSwapGap (a burst of the random catches, or
// script lines with short delays) show together, in one change.
void SimGameWindow::OnFeedTimer() {
  KillTimer(Handle(), kFeedTimer);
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

}  // namespace simgame
