// HookBench: how long input takes to reach the game while Tapline's hooks
// are on. An injected key or left click (SendInput) is timed until the game's
// window has its message, in four set-ups taking turns in one run:
//
//   no hook       context: the system's own path
//   empty hook    the floor: low-level hooks that do nothing, on a thread of their own
//   Tapline       sethook, Zandor's main thread idle
//   Tapline busy  sethook, Zandor's main thread sleeping 100 ms in each of a
//                 stream of replay gestures (F6): a busy main thread, as a slow handler
//                 makes it
//
// The game is a window of this program that passes the game test; Zandor's
// main window (class MainWindow) lives on a thread of its own.
//
//   HookBench [ROUNDS]   (default 20 rounds of 25 samples per set-up and kind)

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tapline/Tapline.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kHookNotify = WM_USER + 1;
constexpr wchar_t kGameClass[] = L"WindowsForms10.Window.8.app.0.hookbench";
constexpr int kSamplesPerTurn = 25;
constexpr int kGestureEvery = 10;  // busy set-up: one F6 per this many samples, faster than 100 ms apart
constexpr WORD kKey = 'A';

enum class Kind { kKey, kClick };
enum Setup { kNoHook, kEmptyHook, kTapline, kTaplineBusy, kSetups };
constexpr const char* kSetupNames[kSetups] = {"no hook", "empty hook (floor)", "Tapline",
                                              "Tapline, Zandor busy"};

// Stamped by the game's window procedure.
Clock::time_point arrived;
UINT awaited = 0;
bool gotIt = false;

std::atomic<bool> zandorSleeps = false;
std::atomic<int> notifications = 0;

LRESULT CALLBACK GameProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == awaited && !gotIt) {
    arrived = Clock::now();
    gotIt = true;
  }
  return DefWindowProcW(w, message, wParam, lParam);
}

LRESULT CALLBACK ZandorProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kHookNotify) {
    if (zandorSleeps) Sleep(100);  // a busy handler
    ++notifications;
    return 0;
  }
  return DefWindowProcW(w, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* name, WNDPROC proc, int x, int y, int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, name, name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

// A thread that holds low-level hooks doing nothing and pumps their messages.
class EmptyHooks {
 public:
  EmptyHooks() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      id_ = GetCurrentThreadId();
      MSG msg;
      PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
      const HHOOK keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, Pass, GetModuleHandleW(nullptr), 0);
      const HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, Pass, GetModuleHandleW(nullptr), 0);
      SetEvent(ready);
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      UnhookWindowsHookEx(keyboard);
      UnhookWindowsHookEx(mouse);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~EmptyHooks() {
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  EmptyHooks(const EmptyHooks&) = delete;
  EmptyHooks& operator=(const EmptyHooks&) = delete;

 private:
  static LRESULT CALLBACK Pass(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  std::thread thread_;
  DWORD id_ = 0;
};

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

void SendButton(DWORD flags, POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

// Microseconds from the injection of one key down or button down to its
// message in the game's window; the up follows, untimed.
double OneSample(Kind kind, POINT at) {
  Pump();
  awaited = kind == Kind::kKey ? WM_KEYDOWN : WM_LBUTTONDOWN;
  gotIt = false;
  const auto sent = Clock::now();
  if (kind == Kind::kKey) {
    SendKey(kKey, false);
  } else {
    SendButton(MOUSEEVENTF_LEFTDOWN, at);
  }
  const auto giveUp = sent + std::chrono::seconds(2);
  while (!gotIt && Clock::now() < giveUp) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    Pump();
  }
  const double us = gotIt ? std::chrono::duration<double, std::micro>(arrived - sent).count() : 2e6;
  if (kind == Kind::kKey) {
    SendKey(kKey, true);
  } else {
    SendButton(MOUSEEVENTF_LEFTUP, at);
  }
  Sleep(2);
  Pump();
  return us;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
  const HWND game = MakeWindow(kGameClass, GameProc, 40, 40, 880, 730);
  const POINT at{40 + 440, 40 + 400};

  HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD zandorThreadId = 0;
  std::thread zandor([&] {
    zandorThreadId = GetCurrentThreadId();
    MakeWindow(L"TfrmZandorMain", ZandorProc, 1000, 600, 300, 200);
    SetEvent(created);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  });
  WaitForSingleObject(created, INFINITE);
  CloseHandle(created);

  SetForegroundWindow(game);
  for (int i = 0; i < 100 && GetForegroundWindow() != game; ++i) {
    Sleep(10);
    Pump();
  }
  if (GetForegroundWindow() != game) {
    std::fprintf(stderr, "HookBench: the game window is not in front\n");
    return 1;
  }

  std::vector<double> samples[kSetups][2];
  int gesturesWhileBusy = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kSetups; ++turn) {
      const int setup = (turn + round) % kSetups;  // each set-up in each place of the order alike
      std::unique_ptr<EmptyHooks> empty;
      if (setup == kEmptyHook) empty = std::make_unique<EmptyHooks>();
      if (setup >= kTapline) sethook();
      zandorSleeps = setup == kTaplineBusy;
      for (int i = 0; i < kSamplesPerTurn; ++i) {
        for (Kind kind : {Kind::kKey, Kind::kClick}) {
          if (setup == kTaplineBusy && i % kGestureEvery == 0 && kind == Kind::kKey) {
            SendKey(VK_F6, false);
            SendKey(VK_F6, true);
            ++gesturesWhileBusy;
          }
          samples[setup][kind == Kind::kClick].push_back(OneSample(kind, at));
        }
      }
      if (setup >= kTapline) removehook();
      zandorSleeps = false;
    }
  }

  const int handled = notifications.load();
  PostThreadMessageW(zandorThreadId, WM_QUIT, 0, 0);
  zandor.join();

  std::printf(
      "%d rounds, %d samples per set-up and kind; %d replay gestures while busy, %d handled by the end\n",
      rounds, rounds * kSamplesPerTurn, gesturesWhileBusy, handled);
  std::printf("%-22s %-6s %12s %12s %14s %12s\n", "set-up", "input", "median us", "p99 us", "median/floor",
              "p99/floor");
  for (int kind = 0; kind < 2; ++kind) {
    const double floorMedian = Percentile(samples[kEmptyHook][kind], 0.5);
    const double floorP99 = Percentile(samples[kEmptyHook][kind], 0.99);
    for (int setup = 0; setup < kSetups; ++setup) {
      const double median = Percentile(samples[setup][kind], 0.5);
      const double p99 = Percentile(samples[setup][kind], 0.99);
      std::printf("%-22s %-6s %12.0f %12.0f %14.3f %12.3f\n", kSetupNames[setup], kind ? "click" : "key",
                  median, p99, median / floorMedian, p99 / floorP99);
    }
  }
  DestroyWindow(game);
  return 0;
}
