// The input-hook library: one thread of its own holds low-level mouse and
// keyboard hooks and pumps their messages. The hook procedures only decide
// (Gestures.h) and post to the window that sethook names, Zandor's main
// window; they never wait for Zandor's thread, so input flows on while that
// thread sleeps before a replay or runs a modal dialog.
//
// Windows removes a low-level hook whose procedure once overran
// LowLevelHooksTimeout, silently. So the thread runs at time-critical
// priority, and a watchdog on it installs the hooks again when the system
// saw input that they did not (Watchdog.h).
//
// sethook and removehook must not be called with the loader lock held (from
// a DllMain): they start and join the thread. The library has no DllMain.

#define TAPLINE_BUILD
#include "Tapline.h"

#include <windows.h>

#include <atomic>
#include <utility>

#include "Gestures.h"
#include "HookMessages.h"
#include "Watchdog.h"
#include "game/GameWindow.h"
#include "win/UniqueHandle.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

using zandor::win::UniqueKernelHandle;
using zandor::win::UniqueModule;

constexpr UINT kWatchEveryMs = 250;

// Touched only by the hook thread (the hook procedures run on it).
tapline::Gestures gestures;
HHOOK mouseHook = nullptr;
HHOOK keyboardHook = nullptr;
DWORD lastHooked = 0;  // GetTickCount() as the last event reached a hook procedure
tapline::Watchdog watchdog;

// Guards the three below; sethook and removehook may come from any thread.
SRWLOCK lock = SRWLOCK_INIT;
UniqueKernelHandle hookThread;
DWORD hookThreadId = 0;
std::atomic<bool> stopping = false;  // set by removehook before its WM_QUIT

// The window the notifications go to, as sethook was told last.
std::atomic<HWND> mainWindow = nullptr;

#ifdef TAPLINE_TEST_EXPORTS
// For the tests only (taplinetest_*): how often the hooks went in.
std::atomic<int> installs = 0;
#endif

// Whether `window` is the top-level window under the screen point. Neither
// call sends a message: WindowFromPoint asks a window by WM_NCHITTEST only
// when it is the calling thread's, and this thread has none. The hook's point
// is in physical pixels; so is this thread's view, Zandor being per-monitor aware.
bool IsUnder(HWND window, POINT at) { return GetAncestor(WindowFromPoint(at), GA_ROOT) == window; }

// Asked only for the down of a new gesture. Without a main window to tell
// (none given, or gone already), the event passes, so no input is eaten for
// nothing. A click counts only over the game itself: one beside it (another
// screen, a window above the game, the task bar) is that window's.
HWND MainWindowIfGameInFront(const POINT* click = nullptr) {
  const HWND front = GetForegroundWindow();
  if (!zandor::IsGameWindow(front) || (click && !IsUnder(front, *click))) return nullptr;
  const HWND main = mainWindow;
  return IsWindow(main) ? main : nullptr;
}

// Posts and swallows as decided; everything else goes down the chain.
LRESULT Apply(const tapline::Decision& d, HWND main, int code, WPARAM wParam, LPARAM lParam) {
  if (d.notify)
    PostMessageW(main, tapline::kHookNotify, d.notify->code, static_cast<LPARAM>(d.notify->value));
  return d.swallow ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

// Injected events (SendInput, xdotool under Wine, remote tools) count like
// the hardware's: the library injects nothing itself, and Zandor's replay
// posts window messages, which no hook sees.
LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  lastHooked = GetTickCount();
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
  lastHooked = GetTickCount();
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
  HANDLE ready = nullptr;  // set once the hooks are in or have failed
  UniqueModule module;     // a reference of the thread's own, so a FreeLibrary cannot pull the code away
  bool ok = false;
};

void Unhook() {
  // A hook that Windows dropped is gone already; unhooking it again only fails.
  if (keyboardHook) UnhookWindowsHookEx(keyboardHook);
  if (mouseHook) UnhookWindowsHookEx(mouseHook);
  keyboardHook = mouseHook = nullptr;
}

// Both hooks in, on top of the chain, or neither.
bool Hook() {
  Unhook();
  const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
  mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, self, 0);
  keyboardHook = mouseHook ? SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, self, 0) : nullptr;
  if (!keyboardHook) {
    Unhook();
    return false;
  }
  lastHooked = GetTickCount();  // what came before is no loss of theirs
  watchdog.Installed(lastHooked);
#ifdef TAPLINE_TEST_EXPORTS
  ++installs;
#endif
  return true;
}

// The watchdog's tick: hooks that failed to go in are tried again, hooks
// that went silent are installed again (less often while reinstalling
// brings nothing back: an elevated window has the input).
void Watch() {
  LASTINPUTINFO input{sizeof input};
  if (!keyboardHook ||
      (GetLastInputInfo(&input) && watchdog.Check(input.dwTime, lastHooked, GetTickCount()))) {
    Hook();
  }
}

#ifdef TAPLINE_TEST_EXPORTS
// A thread message of the tests (taplinetest_drophooks): the hooks go as
// Windows drops them, handles kept, so that only the watchdog can notice.
UINT DropForTestsMessage() {
  static const UINT message = RegisterWindowMessageW(L"Tapline.DropHooksForTests");
  return message;
}
#endif

DWORD WINAPI HookThread(void* param) {
  auto& start = *static_cast<Start*>(param);
  UniqueModule module = std::move(start.module);
  // Low-level hooks are called in the input's path; a normal-priority thread
  // may wait its turn longer than Windows waits for a hook on a busy machine.
  // This one only waits or runs for microseconds, so it starves nobody.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  MSG msg;
  // The queue exists before sethook returns, so removehook's WM_QUIT finds it.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  gestures = {};
  const bool ok = Hook();
  start.ok = ok;
  SetEvent(start.ready);  // `start` is gone from here on
  if (ok) {
    const UINT_PTR watchTimer = SetTimer(nullptr, 0, kWatchEveryMs, nullptr);
    for (;;) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // Only removehook ends the loop: a WM_QUIT posted by anyone else (any
      // code in the process may) would leave the gestures dead.
      if (got == 0 && stopping) break;
      if (got <= 0) continue;
      if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == watchTimer) {
        Watch();
#ifdef TAPLINE_TEST_EXPORTS
      } else if (msg.message == DropForTestsMessage() && !msg.hwnd) {
        if (keyboardHook) UnhookWindowsHookEx(keyboardHook);
        if (mouseHook) UnhookWindowsHookEx(mouseHook);
        SetEvent(reinterpret_cast<HANDLE>(msg.lParam));
#endif
      } else {
        DispatchMessageW(&msg);
      }
    }
    KillTimer(nullptr, watchTimer);
    Unhook();
  }
  // The reference goes as the thread ends, when no code of ours runs any more.
  FreeLibraryAndExitThread(module.release(), 0);
}

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&lock); }
  ~Locked() { ReleaseSRWLockExclusive(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

}  // namespace

TAPLINE_API int sethook(HWND notify) {
  const Locked locked;
  mainWindow = notify;
  if (hookThread) return 1;
  Start start;
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&HookThread),
                          &self)) {
    return 0;
  }
  start.module.reset(self);
  const UniqueKernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready) return 0;
  start.ready = ready.get();
  stopping = false;
  DWORD id = 0;
  // Once it runs, the thread takes the module reference out of `start`.
  UniqueKernelHandle thread(CreateThread(nullptr, 0, HookThread, &start, 0, &id));
  if (!thread) return 0;
  WaitForSingleObject(ready.get(), INFINITE);
  if (!start.ok) {
    // The program goes on without macros.
    WaitForSingleObject(thread.get(), INFINITE);
    return 0;
  }
  hookThread = std::move(thread);
  hookThreadId = id;
  return 1;
}

TAPLINE_API int removehook(void) {
  const Locked locked;
  if (!hookThread) return 1;
  stopping = true;
  // Posted again should the thread's queue be full.
  do {
    PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
  } while (WaitForSingleObject(hookThread.get(), 100) == WAIT_TIMEOUT);
  hookThread.reset();
  hookThreadId = 0;
  return 1;
}

#ifdef TAPLINE_TEST_EXPORTS
// Only in the tests' build of the library (TaplineForTests), not declared in
// Tapline.h: the hooks dropped behind the watchdog's back, as Windows drops a
// hook that overran its time (which no test can bring about under Wine), and
// how often they have been installed. 0 when off.
TAPLINE_API int taplinetest_drophooks(void) {
  const Locked locked;
  if (!hookThread) return 0;
  const UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return 0;
  const HANDLE waits[] = {done.get(), hookThread.get()};
  const bool dropped =
      PostThreadMessageW(hookThreadId, DropForTestsMessage(), 0, reinterpret_cast<LPARAM>(done.get())) &&
      WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
  return dropped ? 1 : 0;
}

TAPLINE_API int taplinetest_installs(void) { return installs; }
#endif
