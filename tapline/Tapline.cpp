// The input-hook library: one thread of its own holds low-level mouse and
// keyboard hooks and pumps their messages. The hook procedures only decide
// (Gestures.h) and post to Zandor's main window; they never wait for Zandor's
// thread, so input flows on while that thread sleeps before a replay or runs
// a modal dialog.
//
// sethook and removehook must not be called with the loader lock held (from
// a DllMain): they start and join the thread. The library has no DllMain.

#define TAPLINE_BUILD
#include "Tapline.h"

#include <windows.h>

#include "Gestures.h"
#include "feed/GameWindow.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr UINT kHookNotify = WM_USER + 1;
constexpr wchar_t kMainClass[] = L"TfrmZandorMain";

// Touched only by the hook thread (the hook procedures run on it).
tapline::Gestures gestures;

// Guards the two below; sethook and removehook may come from any thread.
SRWLOCK lock = SRWLOCK_INIT;
HANDLE hookThread = nullptr;
DWORD hookThreadId = 0;

// Zandor's main window in our own process; another copy of Zandor has one too.
HWND FindMainWindow() {
  const DWORD self = GetCurrentProcessId();
  for (HWND w = FindWindowExW(nullptr, nullptr, kMainClass, nullptr); w;
       w = FindWindowExW(nullptr, w, kMainClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == self) return w;
  }
  return nullptr;
}

// Whether `window` is the top-level window under the screen point. Neither
// call sends a message: WindowFromPoint asks a window by WM_NCHITTEST only
// when it is the calling thread's, and this thread has none. The hook's point
// is in physical pixels; so is this thread's view, Zandor being per-monitor aware.
bool IsUnder(HWND window, POINT at) { return GetAncestor(WindowFromPoint(at), GA_ROOT) == window; }

// Asked only for the down of a new gesture. Without a main window to tell,
// the event passes, so no input is eaten for nothing. A click counts only
// over the game itself: one beside it (another screen, a window above the
// game, the task bar) is that window's.
HWND MainWindowIfGameInFront(const POINT* click = nullptr) {
  const HWND front = GetForegroundWindow();
  if (!zandor::IsGameWindow(front) || (click && !IsUnder(front, *click))) return nullptr;
  return FindMainWindow();
}

// Posts and swallows as decided; everything else goes down the chain.
LRESULT Apply(const tapline::Decision& d, HWND main, int code, WPARAM wParam, LPARAM lParam) {
  if (d.notify) PostMessageW(main, kHookNotify, d.notify->code, static_cast<LPARAM>(d.notify->value));
  return d.swallow ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

// Injected events (SendInput, xdotool under Wine, remote tools) count like
// the hardware's: the library injects nothing itself, and Zandor's replay
// posts window messages, which no hook sees.
LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION || (wParam != WM_MBUTTONDOWN && wParam != WM_MBUTTONUP)) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  const auto& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
  HWND main = nullptr;
  // The point as the hook reports it: physical screen pixels.
  const auto d = gestures.Middle(wParam == WM_MBUTTONDOWN, event.pt.x, event.pt.y,
                                 [&] { return (main = MainWindowIfGameInFront(&event.pt)) != nullptr; });
  return Apply(d, main, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto& event = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  if (code != HC_ACTION || !tapline::IsReplayKey(event.vkCode)) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HWND main = nullptr;
  // Alt makes the downs WM_SYSKEYDOWN; F6 to F8 are the gesture with or without it.
  const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
  const auto d =
      gestures.Key(event.vkCode, down, [&] { return (main = MainWindowIfGameInFront()) != nullptr; });
  return Apply(d, main, code, wParam, lParam);
}

struct Start {
  HANDLE ready;    // set once the hooks are in or have failed
  HMODULE module;  // a reference of the thread's own, so a FreeLibrary cannot pull the code away
  bool ok = false;
};

DWORD WINAPI HookThread(void* param) {
  auto& start = *static_cast<Start*>(param);
  const HMODULE module = start.module;
  MSG msg;
  // The queue exists before sethook returns, so removehook's WM_QUIT finds it.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  gestures = {};
  const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
  HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, self, 0);
  HHOOK keyboard = mouse ? SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, self, 0) : nullptr;
  const bool ok = keyboard != nullptr;
  if (!ok && mouse) UnhookWindowsHookEx(mouse);
  start.ok = ok;
  SetEvent(start.ready);  // `start` is gone from here on
  if (ok) {
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnhookWindowsHookEx(keyboard);
    UnhookWindowsHookEx(mouse);
  }
  FreeLibraryAndExitThread(module, 0);
}

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&lock); }
  ~Locked() { ReleaseSRWLockExclusive(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

}  // namespace

TAPLINE_API int sethook(void) {
  const Locked locked;
  if (hookThread) return 1;
  Start start{nullptr, nullptr};
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&HookThread),
                          &start.module)) {
    return 0;
  }
  start.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = start.ready ? CreateThread(nullptr, 0, HookThread, &start, 0, &id) : nullptr;
  if (!thread) {
    if (start.ready) CloseHandle(start.ready);
    FreeLibrary(start.module);
    return 0;
  }
  WaitForSingleObject(start.ready, INFINITE);
  CloseHandle(start.ready);
  if (!start.ok) {
    // The program goes on without macros.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return 0;
  }
  hookThread = thread;
  hookThreadId = id;
  return 1;
}

TAPLINE_API int removehook(void) {
  const Locked locked;
  if (!hookThread) return 1;
  // Posted again should the thread's queue be full.
  do {
    PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
  } while (WaitForSingleObject(hookThread, 100) == WAIT_TIMEOUT);
  CloseHandle(hookThread);
  hookThread = nullptr;
  hookThreadId = 0;
  return 1;
}
