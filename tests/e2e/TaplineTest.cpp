// The input-hook library with real input: this process stands in for Zandor
// (a window of class MainWindow on a thread of its own, Tapline.dll loaded
// and switched on) and holds a window that passes the game test, so that it
// sees what the game receives; xdotool types and clicks on the Xvfb display
// as a player's hands would.
//
// Under Wine 8 xdotool's events reach the low-level hooks as hardware input
// (no injected flag), middle clicks with their screen point. `xdotool key
// KP_2` wraps the key in NumLock presses of its own and gives VK_NUMPAD2 down
// and up; a keypad key held with `keydown` is let go as VK_DOWN, so the cases
// below only rely on its down.
//
// Each xdotool run ends with F9, the sentinel: once the front window has it,
// everything before it has passed the hooks, and what was not posted or not
// received by then never will be.

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "tapline/Gestures.h"
#include "tapline/HookMessages.h"
#include "tests/support/Input.h"
#include "tests/support/SimGame.h"

namespace zandor::e2e {
namespace {

constexpr UINT kMark = WM_APP;  // the test's own, behind the notifications in the queue
constexpr WORD kSentinel = VK_F9;

// The game window as the game test knows it: a Windows Forms class, 880 x 730.
constexpr wchar_t kGameClass[] = L"WindowsForms10.Window.8.app.0.tapline_test";
constexpr wchar_t kOtherClass[] = L"TaplineTestOther";
constexpr RECT kGameRect{40, 40, 40 + 880, 40 + 730};
constexpr RECT kOtherRect{1000, 100, 1000 + 500, 100 + 400};
// A topmost window over the game's lower right, as another program's can be.
constexpr RECT kAboveRect{600, 560, 600 + 250, 560 + 150};
constexpr POINT kInGame{300, 420};
constexpr POINT kInOther{1200, 300};
constexpr POINT kInAbove{700, 620};

struct Post {
  WPARAM code;
  LPARAM value;
  bool operator==(const Post&) const = default;
};
void PrintTo(const Post& p, std::ostream* out) {
  *out << "(" << p.code << ", 0x" << std::hex << p.value << ")";
}

// A mouse button or key message that one of our windows received.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  bool operator==(const Received&) const = default;
};
void PrintTo(const Received& r, std::ostream* out) {
  *out << "{" << r.window << " msg 0x" << std::hex << r.message << " 0x" << r.wParam << "}";
}

std::mutex logLock;
std::vector<Post> posts;
std::vector<Received> received;
// Zandor's main thread: 0 handles notifications at once, > 0 sleeps that long
// in each (a replay's wait), and `blocked` holds it before it handles any.
int mainSleepMs = 0;
win::UniqueKernelHandle mainGate;  // manual-reset; while reset, the main thread waits
std::atomic<int> marksHandled = 0;

LRESULT CALLBACK MainProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == tapline::kHookNotify) {
    WaitForSingleObject(mainGate.get(), INFINITE);
    if (mainSleepMs) Sleep(mainSleepMs);
    const std::lock_guard guard(logLock);
    posts.push_back({wParam, lParam});
    return 0;
  }
  if (message == kMark) ++marksHandled;
  return DefWindowProcW(w, message, wParam, lParam);
}

LRESULT CALLBACK RecordingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      const std::lock_guard guard(logLock);
      received.push_back({w, message, message >= WM_MOUSEFIRST ? 0 : wParam});
      break;
    }
  }
  return DefWindowProcW(w, message, wParam, lParam);
}

void RegisterClasses() {
  static const bool done = [] {
    for (auto [name, proc] :
         {std::pair{tapline::kZandorMainClass, &MainProc}, std::pair{kGameClass, &RecordingProc},
          std::pair{kOtherClass, &RecordingProc}}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = name;
      RegisterClassW(&wc);
    }
    return true;
  }();
  (void)done;
}

HWND MakeWindow(const wchar_t* windowClass, const RECT& r) {
  return CreateWindowExW(0, windowClass, windowClass, WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// Handles this thread's messages until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kTimeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::vector<Post> Posts() {
  const std::lock_guard guard(logLock);
  return posts;
}
std::vector<Received> ReceivedBy(HWND window) {
  const std::lock_guard guard(logLock);
  std::vector<Received> result;
  std::copy_if(received.begin(), received.end(), std::back_inserter(result), [&](const Received& r) {
    // NumLock presses are xdotool's own, around keypad keys.
    return r.window == window && r.wParam != kSentinel && r.wParam != VK_NUMLOCK;
  });
  return result;
}
std::ptrdiff_t Sentinels(HWND window) {
  const std::lock_guard guard(logLock);
  return std::count(received.begin(), received.end(), Received{window, WM_KEYUP, kSentinel});
}
bool HasSentinel(HWND window) { return Sentinels(window) > 0; }

std::vector<DWORD> ThreadIdsOfThisProcess() {
  const win::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{sizeof entry};
  std::vector<DWORD> ids;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.push_back(entry.th32ThreadID);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}
int ThreadsOfThisProcess() { return static_cast<int>(ThreadIdsOfThisProcess().size()); }

Received Down(HWND w, WORD vk) { return {w, WM_KEYDOWN, vk}; }
Received Up(HWND w, WORD vk) { return {w, WM_KEYUP, vk}; }
Post Record(POINT at) { return {tapline::kRecord, static_cast<LPARAM>(tapline::PackPoint(at.x, at.y))}; }
Post Replay(int slot) { return {tapline::kReplay, slot}; }

class TaplineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BuiltTapline().empty()) GTEST_SKIP() << "this build has no Tapline.dll";
    if (GetFileAttributesW(kXdotool) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no xdotool";
    RegisterClasses();
    {
      const std::lock_guard guard(logLock);
      posts.clear();
      received.clear();
    }
    mainSleepMs = 0;
    mainGate.reset(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    const win::UniqueKernelHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    mainThread_ = std::thread([this, created = created.get()] {
      mainThreadId_ = GetCurrentThreadId();
      main_ = MakeWindow(tapline::kZandorMainClass, RECT{1000, 600, 1300, 800});
      SetEvent(created);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(main_);
    });
    WaitForSingleObject(created.get(), INFINITE);
    game_ = MakeWindow(kGameClass, kGameRect);
    other_ = MakeWindow(kOtherClass, kOtherRect);

    library_ = LoadLibraryW(BuiltTapline().c_str());
    ASSERT_TRUE(library_);
    sethook_ = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library_, "sethook")));
    removehook_ =
        reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library_, "removehook")));
    // The library's exports for tests only.
    drophooks_ = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(library_, "taplinetest_drophooks")));
    installs_ = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(library_, "taplinetest_installs")));
    ASSERT_TRUE(sethook_ && removehook_ && drophooks_ && installs_);
    ASSERT_EQ(sethook_(), 1);
    Front(game_);
  }

  void TearDown() override {
    if (!library_) return;
    removehook_();
    FreeLibrary(library_);
    LetGoOfKeypadKeys();
    SetEvent(mainGate.get());
    PostThreadMessageW(mainThreadId_, WM_QUIT, 0, 0);
    mainThread_.join();
    mainGate.reset();
    DestroyWindow(game_);
    DestroyWindow(other_);
  }

  // A keypad key held with `keydown` whose up came as the arrow key of its
  // place stays down for the whole desktop in Wine's key state: later cases,
  // Zandor's own included, would read it as held.
  static void LetGoOfKeypadKeys() {
    for (WORD key = VK_NUMPAD0; key <= VK_NUMPAD9; ++key) {
      if (!(GetAsyncKeyState(key) & 0x8000)) continue;
      SendKey(key, 0, true, Pace::kBackToBack);
      EXPECT_TRUE(WaitFor([&] { return !(GetAsyncKeyState(key) & 0x8000); })) << "keypad key " << key;
    }
  }

  void Front(HWND w) {
    SetForegroundWindow(w);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == w; })) << "no foreground";
  }

  // Runs xdotool with `args`, then the sentinel, and waits until `front` has
  // it and, unless told that it is stuck, Zandor's thread has handled what the
  // hooks posted before.
  void Xdotool(const std::wstring& args, HWND front, bool mainResponds = true) {
    const std::ptrdiff_t sentinels = Sentinels(front);
    StartXdotool(args + L" key F9");
    ASSERT_TRUE(PumpUntil([&] { return Sentinels(front) > sentinels; })) << "the sentinel never came";
    if (!mainResponds) return;
    const int marks = marksHandled.load();
    PostMessageW(main_, kMark, 0, 0);  // behind them in the queue
    ASSERT_TRUE(PumpUntil([&] { return marksHandled.load() > marks; }));
  }

  HWND main_ = nullptr;
  HWND game_ = nullptr;
  HWND other_ = nullptr;
  HMODULE library_ = nullptr;
  int (*sethook_)() = nullptr;
  int (*removehook_)() = nullptr;
  int (*drophooks_)() = nullptr;
  int (*installs_)() = nullptr;

 private:
  std::thread mainThread_;
  DWORD mainThreadId_ = 0;
};

// --- Real input, case by case ---------------------------------------------------

// Where the pointer is while xdotool plays.
enum class Pointer { kOverFront, kBesideGame, kAboveGame };

struct InputCase {
  const char* name;
  bool gameInFront;  // else the other window is in front
  std::wstring xdotool;
  std::vector<Post> posted;
  // What the window under the pointer receives.
  std::vector<std::pair<UINT, WPARAM>> reaches;
  Pointer pointer = Pointer::kOverFront;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class TaplineInput : public TaplineTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(TaplineInput, PostsAndPassesAsDecided) {
  const InputCase& c = GetParam();
  const HWND front = c.gameInFront ? game_ : other_;
  std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&DestroyWindow)> above(nullptr, &DestroyWindow);
  Front(front);
  if (c.pointer == Pointer::kAboveGame) {
    // Shown after the game came to front, so that the X server stacks it above the game too.
    above.reset(CreateWindowExW(WS_EX_TOPMOST, kOtherClass, kOtherClass, WS_POPUP, kAboveRect.left,
                                kAboveRect.top, kAboveRect.right - kAboveRect.left,
                                kAboveRect.bottom - kAboveRect.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
    ShowWindow(above.get(), SW_SHOWNOACTIVATE);
  }
  const auto [under, at] = c.pointer == Pointer::kBesideGame  ? std::pair{other_, kInOther}
                           : c.pointer == Pointer::kAboveGame ? std::pair{above.get(), kInAbove}
                           : c.gameInFront                    ? std::pair{game_, kInGame}
                                                              : std::pair{other_, kInOther};
  // A click activates the window it lands in, which then has the sentinel.
  Xdotool(PointerTo(at) + L" " + c.xdotool, under);
  if (under != front) {
    EXPECT_EQ(ReceivedBy(front), std::vector<Received>{});
  }
  std::vector<Received> expected;
  for (auto [message, wParam] : c.reaches) expected.push_back({under, message, wParam});
  std::vector<Received> got = ReceivedBy(under);
  // The up of a keypad key held with `keydown` comes as the key or as the
  // arrow key of its place, as xdotool's NumLock presses fall.
  for (Received& r : got) {
    if (r.message == WM_KEYUP && r.wParam == VK_NEXT) r.wParam = VK_NUMPAD3;
  }
  EXPECT_EQ(Posts(), c.posted);
  EXPECT_EQ(got, expected);
}

const InputCase kInputCases[] = {
    {"MiddleClickOverGameRecordsAndIsSwallowed", true, L"click 2", {Record(kInGame)}, {}},
    {"F6ReplaysSlot1", true, L"key F6", {Replay(1)}, {}},
    {"F7ReplaysSlot2", true, L"key F7", {Replay(2)}, {}},
    {"F8ReplaysSlot3", true, L"key F8", {Replay(3)}, {}},
    {"ThreeGesturesInARow", true, L"key F8 click 2 key F6", {Replay(3), Record(kInGame), Replay(1)}, {}},
    {"OtherKeysAndLeftClickPass",
     true,
     L"key F5 key Tab click 1",
     {},
     {{WM_KEYDOWN, VK_F5},
      {WM_KEYUP, VK_F5},
      {WM_KEYDOWN, VK_TAB},
      {WM_KEYUP, VK_TAB},
      {WM_LBUTTONDOWN, 0},
      {WM_LBUTTONUP, 0}}},
    {"KeypadKeyPassesUnchanged", true, L"key KP_2", {}, {{WM_KEYDOWN, VK_NUMPAD2}, {WM_KEYUP, VK_NUMPAD2}}},
    // Zandor picks the slot from the held key; the library only reports the point.
    {"MiddleClickWithKeypadKeyHeldRecords",
     true,
     L"keydown KP_3 click 2 keyup KP_3",
     {Record(kInGame)},
     {{WM_KEYDOWN, VK_NUMPAD3}, {WM_KEYUP, VK_NUMPAD3}}},
    {"OtherWindowInFrontGetsMiddleClick", false, L"click 2", {}, {{WM_MBUTTONDOWN, 0}, {WM_MBUTTONUP, 0}}},
    // With the game in front, a click beside it or over a window above it is that window's.
    {"MiddleClickBesideGameReachesTheWindowThere",
     true,
     L"click 2",
     {},
     {{WM_MBUTTONDOWN, 0}, {WM_MBUTTONUP, 0}},
     Pointer::kBesideGame},
    {"MiddleClickOverAWindowAboveGameReachesIt",
     true,
     L"click 2",
     {},
     {{WM_MBUTTONDOWN, 0}, {WM_MBUTTONUP, 0}},
     Pointer::kAboveGame},
    {"OtherWindowInFrontGetsF6ToF8",
     false,
     L"key F6 key F7 key F8",
     {},
     {{WM_KEYDOWN, VK_F6},
      {WM_KEYUP, VK_F6},
      {WM_KEYDOWN, VK_F7},
      {WM_KEYUP, VK_F7},
      {WM_KEYDOWN, VK_F8},
      {WM_KEYUP, VK_F8}}},
};

INSTANTIATE_TEST_SUITE_P(Xdotool, TaplineInput, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Against the simulated game -------------------------------------------------

// The real game window passes the game test: left clicks reach its click
// target, the middle click records where the pointer is and F7 replays.
TEST_F(TaplineTest, SimulatedGameInFront) {
  const SimGame game;
  Front(game.Window());
  const HWND target = ChildWindowFromPoint(game.Window(), POINT{1, 110});
  const RECT r = Rect(target);
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  StartXdotool(PointerTo(at) + L" click 1 click 2 key F7");
  ASSERT_TRUE(PumpUntil([] { return Posts().size() == 2; }));
  EXPECT_EQ(Posts(), (std::vector<Post>{Record(at), Replay(2)}));
  EXPECT_TRUE(WaitFor([&] { return game.ClickTargetText().starts_with("Щелчки: 1 "); }))
      << game.ClickTargetText();
}

// A held key repeats its down; one press is one replay.
TEST_F(TaplineTest, AutoRepeatReplaysOncePerPress) {
  for (int press = 0; press < 2; ++press) {
    for (int repeat = 0; repeat < 5; ++repeat) SendKey(VK_F8, 0, false, Pace::kBackToBack);
    SendKey(VK_F8, 0, true, Pace::kBackToBack);
  }
  SendKey(kSentinel, 0, false, Pace::kBackToBack);
  SendKey(kSentinel, 0, true, Pace::kBackToBack);
  ASSERT_TRUE(PumpUntil([&] { return HasSentinel(game_); }));
  ASSERT_TRUE(PumpUntil([] { return Posts().size() >= 2; }));
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(Posts(), (std::vector<Post>{Replay(3), Replay(3)}));
  EXPECT_EQ(ReceivedBy(game_), std::vector<Received>{});
}

// Zandor's thread stuck (a replay's wait, a dialog): gestures are still
// swallowed and other input still reaches the game; the notifications wait
// in the queue until the thread comes back.
TEST_F(TaplineTest, InputFlowsWhileZandorsThreadIsStuck) {
  ResetEvent(mainGate.get());
  Xdotool(L"key F6 " + PointerTo(kInGame) + L" click 2 key Tab", game_, false);
  EXPECT_EQ(ReceivedBy(game_), (std::vector<Received>{Down(game_, VK_TAB), Up(game_, VK_TAB)}));
  SetEvent(mainGate.get());
  EXPECT_TRUE(PumpUntil([] { return Posts().size() == 2; }));
  EXPECT_EQ(Posts(), (std::vector<Post>{Replay(1), Record(kInGame)}));
}

// --- Hooks that Windows drops ----------------------------------------------------

// Windows drops a hook that once overran its time without a word; no test can
// make that happen under Wine, so the library's test export drops them the
// same way. Wine 8 counts xdotool's input in GetLastInputInfo as Windows
// counts the hardware's. The input the
// system sees and the hooks miss brings them back, and the gestures with them.
TEST_F(TaplineTest, DroppedHooksComeBackWithTheNextInput) {
  const int installs = installs_();
  ASSERT_EQ(drophooks_(), 1);
  Xdotool(PointerTo(kInGame) + L" click 2", game_);
  EXPECT_EQ(ReceivedBy(game_), (std::vector<Received>{{game_, WM_MBUTTONDOWN, 0}, {game_, WM_MBUTTONUP, 0}}))
      << "the click was not lost";
  ASSERT_TRUE(PumpUntil([&] { return installs_() > installs; })) << "never installed again";
  Xdotool(L"click 2 key F6", game_);
  EXPECT_EQ(Posts(), (std::vector<Post>{Record(kInGame), Replay(1)}));
}

// Only removehook ends the hook thread: a WM_QUIT from anyone else does not.
TEST_F(TaplineTest, HookThreadOutlivesAStrayQuit) {
  removehook_();
  const std::vector<DWORD> before = ThreadIdsOfThisProcess();
  ASSERT_EQ(sethook_(), 1);
  std::vector<DWORD> hookThread;
  const std::vector<DWORD> after = ThreadIdsOfThisProcess();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(hookThread));
  ASSERT_EQ(hookThread.size(), 1u);
  ASSERT_TRUE(PostThreadMessageW(hookThread[0], WM_QUIT, 0, 0));
  // Handled behind the quit, in the thread's queue; 0 once the thread has ended.
  EXPECT_EQ(drophooks_(), 1);
}

// --- Switching on and off ---------------------------------------------------------

struct OnOffCase {
  const char* name;
  std::string calls;  // after the fixture's sethook: 's' sethook, 'r' removehook
  bool on;
};
void PrintTo(const OnOffCase& c, std::ostream* out) { *out << c.name; }

class TaplineOnOff : public TaplineTest, public ::testing::WithParamInterface<OnOffCase> {};

TEST_P(TaplineOnOff, EndsOnOrOffWithOneThreadAtMost) {
  removehook_();
  const int threadsOff = ThreadsOfThisProcess();
  for (char call : "s" + GetParam().calls) EXPECT_EQ(call == 's' ? sethook_() : removehook_(), 1);
  EXPECT_EQ(ThreadsOfThisProcess(), threadsOff + (GetParam().on ? 1 : 0));
  Xdotool(PointerTo(kInGame) + L" key F6 click 2", game_);
  if (GetParam().on) {
    EXPECT_EQ(Posts(), (std::vector<Post>{Replay(1), Record(kInGame)}));
    EXPECT_EQ(ReceivedBy(game_), std::vector<Received>{});
  } else {
    EXPECT_EQ(Posts(), std::vector<Post>{});
    EXPECT_EQ(
        ReceivedBy(game_),
        (std::vector<Received>{
            Down(game_, VK_F6), Up(game_, VK_F6), {game_, WM_MBUTTONDOWN, 0}, {game_, WM_MBUTTONUP, 0}}));
  }
}

const OnOffCase kOnOffCases[] = {
    {"On", "", true},
    {"Removed", "r", false},
    {"SetTwice", "s", true},
    {"RemovedTwice", "rr", false},
    {"SetTwiceRemovedOnce", "sr", false},
    {"RemovedThenSetAgain", "rs", true},
    {"RemovedTwiceThenSetTwice", "rrss", true},
};

INSTANTIATE_TEST_SUITE_P(Calls, TaplineOnOff, ::testing::ValuesIn(kOnOffCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Off before it was ever on: nothing to do.
TEST(TaplineOff, RemoveWithoutSet) {
  if (BuiltTapline().empty()) GTEST_SKIP() << "this build has no Tapline.dll";
  const HMODULE library = LoadLibraryW(BuiltTapline().c_str());
  ASSERT_TRUE(library);
  const auto removehook =
      reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "removehook")));
  const int threads = ThreadsOfThisProcess();
  EXPECT_EQ(removehook(), 1);
  EXPECT_EQ(removehook(), 1);
  EXPECT_EQ(ThreadsOfThisProcess(), threads);
  FreeLibrary(library);
}

}  // namespace
}  // namespace zandor::e2e
