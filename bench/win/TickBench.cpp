// TickBench: what one tick of the feed watcher costs when the feed has not
// changed, and when it has (the lines read twice), with the game behind 40
// other top-level windows, beside a bare loop that makes only the platform
// calls such a tick makes. run-tick-bench.sh
// drives it; the other modes are the pieces that script needs to measure the
// running Zandor.exe.
//
//   TickBench [SIMGAME]               1,000 real ticks against 1,000 bare loops
//   TickBench --start-game [SIMGAME]  starts the game as above and leaves it running
//   TickBench --stats-on              clicks BtShowLog of the running Zandor.exe
//   TickBench --bare-loop             the bare calls every 100 ms until closed
//   TickBench --close game|zandor|bare-loop   closes that program, waits for its end

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BareTick.h"
#include "app/MainIds.h"
#include "app/MainWindow.h"
#include "feed/FeedWatcher.h"
#include "journal/Journal.h"
#include "journal/JournalFiles.h"
#include "journal/PastCount.h"
#include "overlay/OverlayIds.h"
#include "overlay/OverlayWindow.h"
#include "simgame/SimGameProtocol.h"
#include "stats/CatchTable.h"
#include "table/WholeTableWindow.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kDecoys = 40;
constexpr int kTicks = 1000;
constexpr int kTicksBetweenMessages = 50;
constexpr int kJournalDiskMs = 200;
constexpr int kTextBuffer = 256;

constexpr UINT_PTR kBareLoopTimer = 1;
constexpr wchar_t kBareMainClass[] = L"TickBenchBareLoop";
constexpr wchar_t kBareOverlayClass[] = L"TickBenchBareOverlay";

// What the game's feed shows throughout, top line first.
constexpr const char* kFeed[4] = {
    "Поплавок поймал Карпа 2,5 кг",
    "Крючок поймал Окуня 350 грамм",
    "Мормышка поймал Леща 1,2 кг",
    "Леска поймал Карпа 3,1 кг",
};

[[nodiscard]] bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

std::string ClassOf(HWND window) {
  char name[kTextBuffer] = {};
  GetClassNameA(window, name, kTextBuffer);
  return name;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search.processId && IsWindowVisible(window)) search.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The build's SimGame.exe; under Wine a Unix path /a/b is Z:\a\b.
std::wstring BuiltSimGame() {
  std::wstring path = win::FromUtf8(ZANDOR_SIMGAME_EXE);
  if (path.starts_with(L'/')) path = L"Z:" + path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

void SendToGame(HWND game, simgame::Command command, std::string_view data) {
  COPYDATASTRUCT copy{command, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
  DWORD_PTR done = 0;
  if (!SendMessageTimeoutW(game, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000,
                           &done) ||
      done != 1) {
    throw std::runtime_error("the game did not take command " + std::to_string(command));
  }
}

// Starts the game behind its decoys, waits until all of them show and sets
// the feed. The game runs on when this program ends.
HWND StartGame(const std::wstring& exe) {
  std::wstring commandLine = L"\"" + exe + L"\" --quiet --decoys " + std::to_wstring(kDecoys);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    throw std::runtime_error("cannot start " + win::ToUtf8(exe));
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);

  const std::string gameClass = win::ToUtf8(simgame::kGameClass);
  HWND game = nullptr;
  if (!WaitFor([&] {
        const std::vector<HWND> windows = VisibleWindowsOf(info.dwProcessId);
        const auto found =
            std::find_if(windows.begin(), windows.end(), [&](HWND w) { return ClassOf(w) == gameClass; });
        game = found == windows.end() ? nullptr : *found;
        return game && windows.size() >= kDecoys + 1;
      })) {
    throw std::runtime_error("the game and its decoys did not show");
  }

  std::string lines;
  for (const char* line : kFeed) lines += std::string(lines.empty() ? "" : "\n") + line;
  SendToGame(game, simgame::kSetLines, lines);
  return game;
}

// Posts WM_CLOSE to a program's window and waits until the program has ended.
void CloseProgram(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const win::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (!process || WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) {
    throw std::runtime_error("the program of class " + ClassOf(window) + " did not end");
  }
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// "TFrmUlov, MainWindow, 40 x SimGameDecoy": what the walk passes.
std::string WalkAbove(HWND start, HWND game) {
  std::string text;
  std::string last;
  int repeats = 0;
  auto flush = [&] {
    if (repeats == 0) return;
    if (!text.empty()) text += ", ";
    text += (repeats > 1 ? std::to_string(repeats) + " x " : "") + last;
  };
  for (HWND w = GetWindow(start, GW_HWNDFIRST); w && w != game; w = GetWindow(w, GW_HWNDNEXT)) {
    const std::string name = ClassOf(w);
    if (name != last) {
      flush();
      last = name;
      repeats = 0;
    }
    ++repeats;
  }
  flush();
  return text;
}

struct Figures {
  double median;
  double p90;
};

Figures Summarize(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  return {micros[micros.size() / 2], micros[micros.size() * 9 / 10]};
}

double Micros(LONGLONG counts) {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return static_cast<double>(counts) * 1e6 / static_cast<double>(frequency);
}

template <typename Call>
double TimeOne(Call call) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  call();
  QueryPerformanceCounter(&end);
  return Micros(end.QuadPart - start.QuadPart);
}

// A day of the journal of some 50 MB, as a long season of matches leaves:
// its path. Written beside the executable, where the journal's folder is.
std::wstring WriteBigDay(const journal::DayFile& day) {
  std::string text(journal::kBom);
  text += "# 12:00:00\tЗапуск\tMK\t\tКрючок\r\n";
  for (int line = 0; text.size() < 50u << 20; ++line) {
    text += "12:00:00\tИгрок" + std::to_string(line % 300) + " поймал Карпа " + std::to_string(1 + line % 9) +
            "," + std::to_string(line % 1000) + " кг\r\n";
  }
  const std::wstring folder = JournalFolderPath();
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring path =
      folder + L"\\" + win::FromUtf8(journal::DayFileName(day.year, day.month, day.day, day.copy));
  const win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (!file || !WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    throw std::runtime_error("cannot write the big day");
  }
  return path;
}

// The unchanged tick beside the bare calls while `work` runs over and over
// on a thread of its own; prints the figures under `name`.
void TimeTicksBeside(const BareWindows& bare, const std::function<bool()>& WatchFeedTick, const char* name,
                     const std::function<bool(std::stop_token)>& work) {
  std::atomic<int> runs{0};
  std::vector<double> tickMicros, bareMicros;
  {
    std::jthread other([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        if (work(stop)) ++runs;
      }
    });
    for (int i = 0; i < kTicks; ++i) {
      if (i % 2 == 0) {
        tickMicros.push_back(TimeOne(WatchFeedTick));
        bareMicros.push_back(TimeOne([&] { BareTick(bare); }));
      } else {
        bareMicros.push_back(TimeOne([&] { BareTick(bare); }));
        tickMicros.push_back(TimeOne(WatchFeedTick));
      }
      if ((i + 1) % kTicksBetweenMessages == 0) PumpMessages();
    }
  }
  const Figures tick = Summarize(tickMicros);
  const Figures base = Summarize(bareMicros);
  std::printf("%-24s %12.1f %12.1f   (%s, %d times meanwhile)\n", "tick", tick.median, tick.p90, name,
              runs.load());
  std::printf("%-24s %12.1f %12.1f\n", "bare calls meanwhile", base.median, base.p90);
  std::printf("%-24s %12.3f %12.3f\n", "tick / bare meanwhile", tick.median / base.median,
              tick.p90 / base.p90);
}

// The unchanged tick while "Прошлый счёт" reads that day's count on a thread
// of its own, over and over; and, to tell the read's own cost from a busy
// second thread's, while a thread only spins.
void TimeTicksDuringARead(const BareWindows& bare, const std::function<bool()>& tick) {
  const journal::DayFile day{2020, 1, 1, 1};
  const std::wstring path = WriteBigDay(day);
  const JournalFolder folder;
  const std::vector<journal::DayFile> days = journal::DaysIn(folder);
  const auto at = static_cast<size_t>(std::find(days.begin(), days.end(), day) - days.begin());
  if (at == days.size()) throw std::runtime_error("the big day is not among the days");
  TimeTicksBeside(bare, tick, "a 50 MB day's count read", [&](std::stop_token stop) {
    return journal::ReadCount(folder, days, at, 1, stop).has_value();
  });
  DeleteFileW(path.c_str());
  TimeTicksBeside(bare, tick, "a thread spinning 10 ms", [](std::stop_token) {
    const ULONGLONG until = GetTickCount64() + 10;
    while (GetTickCount64() < until) {
    }
    return true;
  });
}

int RunTickBench(const std::wstring& simGame) {
  // A journal whose disk takes kJournalDiskMs over every write, as
  // Zandor.exe --journal-disk-ms starts it.
  JournalStart({std::nullopt, kJournalDiskMs});
  const HWND game = StartGame(simGame);
  struct ClosesGame {
    HWND game;
    ~ClosesGame() {
      if (IsWindow(game)) PostMessageW(game, WM_CLOSE, 0, 0);
    }
  } closesGame{game};

  // As the program makes them, both shown, as a running program with
  // statistics on looks. The feed timer stays off: the ticks are called from here.
  // (The statistics go on without the main window's switch, which would
  // start the timer.)
  Session session;
  WholeTableWindow tablica(session.count, session.settings);
  OverlayWindow ulov(session.count, tablica, session.settings);
  MainWindow mainForm(session, ulov, tablica);
  CreateForms(mainForm, tablica, ulov);
  ShowWindow(mainForm.Handle(), SW_SHOWNORMAL);
  session.count.ShowStats(true);
  ulov.Show();
  PumpMessages();
  const auto WatchFeedTick = [&] { return mainForm.FeedTick(); };
  const auto ConfirmFeedChange = [&] { return mainForm.FeedConfirmTick(); };

  // The first tick reads the four lines, the confirming read (40 ms later by
  // the clock at least) hands them over; every later tick finds them unchanged.
  for (bool confirming = WatchFeedTick(); confirming;) {
    Sleep(kFeedConfirmMs);
    confirming = ConfirmFeedChange();
  }
  const RememberedTexts handedOver = session.feed.Remembered();
  if (session.feed.Game() != game || handedOver[0] != win::ToCp1251(win::FromUtf8(kFeed[0])) ||
      win::WindowText(ulov.Control(ids::kPlace1Result)).empty()) {
    throw std::runtime_error("the first ticks did not hand the game's lines over");
  }

  const BareWindows bare{mainForm.Handle(), ulov.Handle(), tablica.Handle(), game};
  std::vector<double> tickMicros, bareMicros, journalMicros;
  int passed = 0;
  auto timeTick = [&] { tickMicros.push_back(TimeOne(WatchFeedTick)); };
  auto timeBare = [&] { bareMicros.push_back(TimeOne([&] { passed = BareTick(bare); })); };
  // A tick that also hands a catch to the journal, whose disk takes
  // kJournalDiskMs over every write.
  const std::string journalLine = handedOver[0];
  const journal::Mark setup{journal::MarkKind::kStart, "MK", "", ""};
  auto timeJournal = [&] {
    journalMicros.push_back(TimeOne([&] {
      WatchFeedTick();
      JournalCatch(journalLine, setup);
    }));
  };
  for (int i = 0; i < kTicks; ++i) {
    // One of each, each going first in turn, so background noise hits all alike.
    if (i % 3 == 0) {
      timeTick();
      timeBare();
      timeJournal();
    } else if (i % 3 == 1) {
      timeBare();
      timeJournal();
      timeTick();
    } else {
      timeJournal();
      timeTick();
      timeBare();
    }
    if ((i + 1) % kTicksBetweenMessages == 0) PumpMessages();  // as the message loop would
  }
  if (session.feed.Remembered() != handedOver || session.feed.Game() != game)
    throw std::runtime_error("a timed tick saw a change");

  // A tick that finds the feed changed reads the four lines a second time.
  // The count started afresh before each makes the same lines a change
  // (without handing anything over: the tick only reads them twice and waits
  // for the confirming read, which is dropped).
  std::vector<double> changedMicros, bareTwiceMicros;
  for (int i = 0; i < kTicks; ++i) {
    session.feed.DropChange();
    session.count.Clear();
    if (i % 2 == 0) {
      changedMicros.push_back(TimeOne(WatchFeedTick));
      bareTwiceMicros.push_back(TimeOne([&] { BareTick(bare, 2); }));
    } else {
      bareTwiceMicros.push_back(TimeOne([&] { BareTick(bare, 2); }));
      changedMicros.push_back(TimeOne(WatchFeedTick));
    }
    if ((i + 1) % kTicksBetweenMessages == 0) PumpMessages();
  }
  session.feed.DropChange();
  for (bool confirming = WatchFeedTick(); confirming;) {
    Sleep(kFeedConfirmMs);
    confirming = ConfirmFeedChange();
  }
  if (session.feed.Remembered() != handedOver) throw std::runtime_error("the lines were not counted again");

  const Figures tick = Summarize(tickMicros);
  const Figures base = Summarize(bareMicros);
  const Figures journal = Summarize(journalMicros);
  std::printf("walk: %d top-level windows before the game (%s)\n", passed,
              WalkAbove(mainForm.Handle(), game).c_str());
  std::printf("foreground: %s\n", ClassOf(GetForegroundWindow()).c_str());
  std::printf("%-24s %12s %12s\n", "", "median [us]", "p90 [us]");
  std::printf("%-24s %12.1f %12.1f\n", "unchanged tick", tick.median, tick.p90);
  std::printf("%-24s %12.1f %12.1f\n", "bare calls", base.median, base.p90);
  std::printf("%-24s %12.3f %12.3f   (target: at most 1.01)\n", "tick / bare", tick.median / base.median,
              tick.p90 / base.p90);
  const Figures changed = Summarize(changedMicros);
  const Figures bareTwice = Summarize(bareTwiceMicros);
  std::printf("%-24s %12.1f %12.1f\n", "changed tick (2 passes)", changed.median, changed.p90);
  std::printf("%-24s %12.1f %12.1f\n", "bare calls, 2 passes", bareTwice.median, bareTwice.p90);
  std::printf("%-24s %12.3f %12.3f\n", "changed / bare, 2 passes", changed.median / bareTwice.median,
              changed.p90 / bareTwice.p90);
  std::printf("%-24s %12.1f %12.1f   (a journal disk taking %d ms a write)\n", "tick + journal line",
              journal.median, journal.p90, kJournalDiskMs);
  std::printf("%-24s %12.3f %12.3f\n", "tick + journal / bare", journal.median / base.median,
              journal.p90 / base.p90);

  // "Вся таблица" open over a full table: each catch moves one player up a
  // place or more, and the window writes the cells that changed.
  const auto catchOf = [](int player) {
    return win::ToCp1251(L"Игрок" + std::to_wstring(player) + L" поймал Карпа 1 кг");
  };
  // Timed: the count takes the catch, hands it to the journal and tells the
  // overlay and the whole table.
  session.count.Clear();
  for (int p = 0; p < CatchTable::kSlots; ++p) {
    for (int n = 0; n <= p; ++n) session.count.Add({catchOf(p)});
  }
  tablica.Open();
  PumpMessages();
  std::vector<double> updateMicros;
  for (int i = 0; i < kTicks; ++i) {
    const std::vector<std::string> line{catchOf(i % CatchTable::kSlots)};
    updateMicros.push_back(TimeOne([&] { session.count.Add(line); }));
    if ((i + 1) % kTicksBetweenMessages == 0) PumpMessages();
  }
  const Figures update = Summarize(updateMicros);
  std::printf("%-24s %12.1f %12.1f   (%d entries)\n", "a catch, whole table open", update.median, update.p90,
              session.count.Table().Count());

  // Back to the feed as the game shows it, then a past count read meanwhile.
  session.feed.DropChange();
  session.count.Clear();
  for (bool confirming = WatchFeedTick(); confirming;) {
    Sleep(kFeedConfirmMs);
    confirming = ConfirmFeedChange();
  }
  TimeTicksDuringARead(bare, WatchFeedTick);
  if (session.feed.Remembered() != handedOver)
    throw std::runtime_error("a tick during the read saw a change");
  return 0;
}

int RunStartGame(const std::wstring& simGame) {
  const HWND game = StartGame(simGame);
  DWORD processId = 0;
  GetWindowThreadProcessId(game, &processId);
  std::printf("game: process %lu behind %d decoys\n", processId, kDecoys);
  return 0;
}

int RunStatsOn() {
  HWND main = nullptr;
  if (!WaitFor([&] { return (main = FindWindowW(ids::kMainClass, nullptr)) && IsWindowVisible(main); })) {
    throw std::runtime_error("Zandor.exe shows no main window");
  }
  const HWND button = GetDlgItem(main, ids::kStatsButton);
  SendMessageW(button, BM_CLICK, 0, 0);
  if (!WaitFor([&] {
        wchar_t caption[kTextBuffer] = {};
        SendMessageW(button, WM_GETTEXT, kTextBuffer, reinterpret_cast<LPARAM>(caption));
        return std::wstring_view(caption) == kHideStatsCaption;
      })) {
    throw std::runtime_error("statistics did not switch on");
  }
  std::printf("Zandor.exe: statistics on, foreground %s\n", ClassOf(GetForegroundWindow()).c_str());
  return 0;
}

BareWindows bareLoopWindows;
int bareLoopTicks = 0;
int bareLoopPassed = 0;

LRESULT CALLBACK BareLoopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      bareLoopPassed = BareTick(bareLoopWindows);
      ++bareLoopTicks;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND CreateHidden(const wchar_t* className, WNDPROC proc, DWORD style, DWORD exStyle, HWND owner) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassExW(&wc);
  return CreateWindowExW(exStyle, className, L"TickBench", style, 0, 0, 100, 100, owner, nullptr,
                         wc.hInstance, nullptr);
}

// The bare calls on the feed timer's period, from hidden stand-ins for the main window
// and the overlay. The overlay's drop-down list brings a top-level list window
// of its own, so the stand-in has one too: the walk passes as many windows of
// this program as of Zandor.exe.
int RunBareLoop() {
  HWND game = nullptr;
  if (!WaitFor([&] { return (game = FindWindowW(simgame::kGameClass, nullptr)) != nullptr; })) {
    throw std::runtime_error("no game window");
  }
  const HWND main = CreateHidden(kBareMainClass, BareLoopProc, WS_OVERLAPPEDWINDOW, 0, nullptr);
  const HWND overlay = CreateHidden(kBareOverlayClass, DefWindowProcW, WS_POPUP, WS_EX_TOPMOST, main);
  CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 40, 60, overlay, nullptr,
                  GetModuleHandleW(nullptr), nullptr);
  bareLoopWindows = {.main = main, .overlay = overlay, .game = game};
  SetTimer(main, kBareLoopTimer, kFeedTickMs, nullptr);
  std::printf("bare loop: every %u ms, foreground %s\n", kFeedTickMs, ClassOf(GetForegroundWindow()).c_str());
  std::fflush(stdout);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  std::printf("bare loop: %d ticks, the walk passed %d windows before the game\n", bareLoopTicks,
              bareLoopPassed);
  return 0;
}

int RunClose(std::wstring_view which) {
  const wchar_t* windowClass = which == L"game"        ? simgame::kGameClass
                               : which == L"zandor"    ? ids::kMainClass
                               : which == L"bare-loop" ? kBareMainClass
                                                       : nullptr;
  if (!windowClass) throw std::runtime_error("--close takes game, zandor or bare-loop");
  const HWND window = FindWindowW(windowClass, nullptr);
  if (window) CloseProgram(window);
  return 0;
}

int Run(const std::vector<std::wstring>& args) {
  const std::wstring mode = args.empty() ? L"" : args[0];
  const std::wstring simGame = args.size() > 1 ? args[1] : BuiltSimGame();
  if (mode == L"--start-game") return RunStartGame(simGame);
  if (mode == L"--stats-on") return RunStatsOn();
  if (mode == L"--bare-loop") return RunBareLoop();
  if (mode == L"--close" && args.size() == 2) return RunClose(args[1]);
  if (mode.starts_with(L"--")) throw std::runtime_error("unknown option " + win::ToUtf8(mode));
  return RunTickBench(args.empty() ? BuiltSimGame() : args[0]);
}

}  // namespace
}  // namespace zandor::bench

int wmain(int argc, wchar_t** argv) {
  try {
    return zandor::bench::Run(std::vector<std::wstring>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TickBench: %s\n", e.what());
    return 1;
  }
}
