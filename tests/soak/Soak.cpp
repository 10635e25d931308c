// A long match: Zandor with the statistics on beside a simulated game that
// posts thousands of catches of 40 players at a realistic worst rate (bursts
// of two or three lines at least 320 ms apart, so never more than three new
// lines within 300 ms, and now and then a stream of single lines 110 to 125 ms
// apart; chat lines among them), while the overlay's mode is switched and
// cleared now and then and both windows are moved.
//
// At the end the four result labels must show the figures that zandor-stats
// gives for the lines since the last clear, in the mode then selected (the
// players' order among equal figures may differ: the lines of one tick are
// handed over newest first). Zandor's USER and GDI objects, kernel handles,
// private bytes and windows are sampled every few seconds and must end near
// those after the first minute (the windows no more than then). Also prints
// the footprint beside a bare Win32 program.
//
//   Soak.exe [--catches N] [--stepwise top-first|bottom-first] [--seed N]
//
// Exit code 0 when nothing was miscounted and the resources stayed flat.

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <deque>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "journal/JournalText.h"
#include "overlay/OverlayIds.h"
#include "stats/Cp1251.h"
#include "stats/CatchTable.h"
#include "tests/support/Harness.h"
#include "tests/support/SimGame.h"

namespace zandor::soak {
namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

constexpr char kNick[] = "Крючок";
constexpr const char* kModes[] = {"MK", "MB", "KB"};
constexpr auto kActionEvery = std::chrono::seconds(15);
constexpr auto kSampleEvery = std::chrono::seconds(5);
constexpr auto kFirstMinute = std::chrono::seconds(60);
// Long enough for a changed feed to be read twice by the 100 ms tick.
constexpr DWORD kSettleMs = 500;

struct Args {
  int catches = 1000;
  std::wstring stepwise;  // empty: the feed changes in one step
  uint32_t seed = 2026;
};

void Say(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// --- The feed -------------------------------------------------------------------

class FeedScript {
 public:
  explicit FeedScript(uint32_t seed) : random_(seed) {
    const char* roots[] = {"Поплавок", "Крючок", "Леска", "Блесна", "Грузило", "Мормышка", "Садок", "Воблер"};
    const char* tails[] = {"", "77", "Юг", "_pro", "2"};
    for (const char* root : roots) {
      for (const char* tail : tails) players_.push_back(std::string(root) + tail);
    }
  }

  // "DELAY_MS<TAB>TEXT" lines, in bursts of two or three, one group in four
  // a stream of eight to sixteen lines.
  std::string Make(int catches, int& lines) {
    std::string script;
    int made = 0;
    lines = 0;
    while (made < catches) {
      const bool stream = Between(1, 4) == 1;
      const int burst = stream ? Between(8, 16) : Between(2, 3);
      for (int i = 0; i < burst; ++i) {
        std::string line;
        do {
          line = Between(1, 10) == 1 ? Chat() : Catch();
        } while (std::find(recent_.begin(), recent_.end(), line) != recent_.end());
        if (line.find(':') == std::string::npos) ++made;
        // The count finds the old top line further down: a line of the same
        // text among the last four would make it count short, whatever reads it.
        recent_.push_back(line);
        if (recent_.size() > 4) recent_.pop_front();
        const int delay = i == 0 ? Between(320, 450) : stream ? Between(110, 125) : 0;
        script += std::to_string(delay) + "\t" + line + "\n";
        ++lines;
      }
    }
    return script;
  }

 private:
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  const std::string& Player() { return players_[static_cast<size_t>(Between(0, 39))]; }

  std::string Catch() {
    const char* fish[] = {"Карпа", "Окуня", "Щуку", "Леща", "Сома", "Карася", "Судака", "Ерша"};
    std::string weight;
    switch (Between(0, 2)) {
      case 0:
        weight = std::to_string(Between(100, 999)) + " грамм";
        break;
      case 1:
        weight = std::to_string(Between(1, 15)) + "," + std::to_string(Between(1, 9)) + " кг";
        break;
      default:
        weight = std::to_string(Between(1, 20)) + " кг";
    }
    return Player() + " поймал " + fish[Between(0, 7)] + " " + weight;
  }

  std::string Chat() {
    const char* says[] = {"всем привет", "клюёт?", "где карп?", "ура!", "на червя лучше"};
    return Player() + ": " + says[Between(0, 4)];
  }

  std::mt19937 random_;
  std::vector<std::string> players_;
  std::deque<std::string> recent_;
};

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadBytes(path).value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t FeedLinesIn(const std::vector<std::string>& log) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.empty() || l[0] != '#'; }));
}

// The lines the table holds since the last clear: the four visible at the
// clear (the next tick hands them over again) and all posted after it.
std::vector<std::string> LinesSinceTheLastClear(const std::vector<std::string>& log) {
  auto mark =
      std::find_if(log.rbegin(), log.rend(), [](const std::string& l) { return l.rfind("#", 0) == 0; });
  std::vector<std::string> lines;
  auto before = mark;
  for (int visible = 0; before != log.rend() && visible < 4; ++before) {
    if (before->rfind("#", 0) != 0 && before != mark) {
      lines.insert(lines.begin(), *before);
      ++visible;
    }
  }
  for (auto after = mark.base(); after != log.end(); ++after) {
    if (after->rfind("#", 0) != 0) lines.push_back(*after);
  }
  return lines;
}

// --- What zandor-stats says --------------------------------------------------------

// Own result, then places 1 to 3.
using Texts = std::array<std::string, 4>;

Texts StatsTexts(const std::wstring& linesFile, const std::string& mode) {
  const std::string out = RunAndRead(L"\"" + BuiltStats() + L"\" --mode " + FromUtf8(mode) +
                                     L" --fish Карпа --nick " + FromUtf8(kNick) + L" \"" + linesFile + L"\"");
  Texts texts;
  std::istringstream in(out);
  std::string line;
  for (std::string& text : texts) {
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(": ");
    text = colon == std::string::npos ? line : line.substr(colon + 2);
  }
  return texts;
}

// The figure a label stands for: the count in "MK", the weight in kilograms
// otherwise (0 for an empty label).
double Figure(const std::string& text, const std::string& mode) {
  if (mode == "MK") {
    const size_t end = text.rfind(" рыбы.");
    const size_t start = text.rfind(' ', end == std::string::npos ? 0 : end - 1);
    return end == std::string::npos ? -1 : std::atof(text.substr(start + 1, end - start - 1).c_str());
  }
  try {
    return ParseWeight(Utf8ToCp1251(text));
  } catch (const EConvertError&) {
    return -1;
  }
}

// --- Resources -------------------------------------------------------------------

struct Usage {
  DWORD user = 0, gdi = 0, handles = 0, windows = 0;
  SIZE_T privateBytes = 0, workingSet = 0;
};

// Windows 8 reports no handle count nor USER and GDI objects of another
// process under Wine (0); the program's own windows, counted, stand in there.
Usage UsageOf(const Process& process) {
  Usage u;
  const HANDLE h = process.Handle();
  u.user = GetGuiResources(h, GR_USEROBJECTS);
  u.gdi = GetGuiResources(h, GR_GDIOBJECTS);
  GetProcessHandleCount(h, &u.handles);
  for (HWND top : process.Windows(nullptr)) {
    ++u.windows;
    EnumChildWindows(
        top, [](HWND, LPARAM count) { return ++*reinterpret_cast<DWORD*>(count), TRUE; },
        reinterpret_cast<LPARAM>(&u.windows));
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(h, &memory, sizeof memory);
  // Private bytes: the committed memory of the process alone.
  u.privateBytes = memory.PagefileUsage;
  u.workingSet = memory.WorkingSetSize;
  return u;
}

std::string Describe(const Usage& u) {
  return Format("USER %3lu  GDI %3lu  handles %3lu  windows %3lu  private %6.0f KiB  working set %6.0f KiB",
                u.user, u.gdi, u.handles, u.windows, u.privateBytes / 1024.0, u.workingSet / 1024.0);
}

// The file names of the modules the process has loaded, lower case, sorted.
std::vector<std::wstring> ModulesOf(const Process& process) {
  std::vector<HMODULE> modules(256);
  DWORD needed = 0;
  while (EnumProcessModulesEx(process.Handle(), modules.data(),
                              static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                              LIST_MODULES_ALL) &&
         needed > modules.size() * sizeof(HMODULE)) {
    modules.resize(needed / sizeof(HMODULE));
  }
  modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
  std::vector<std::wstring> names;
  for (HMODULE module : modules) {
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleBaseNameW(process.Handle(), module, name, MAX_PATH);
    std::wstring n(name, length);
    std::transform(n.begin(), n.end(), n.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    if (!n.empty()) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Those of `more` that `fewer` lacks (the program's own file among them), by name.
std::string ModulesBeyond(const std::vector<std::wstring>& more, const std::vector<std::wstring>& fewer) {
  std::vector<std::wstring> extra;
  std::set_difference(more.begin(), more.end(), fewer.begin(), fewer.end(), std::back_inserter(extra));
  std::string text = Format("%zu:", extra.size());
  for (const std::wstring& name : extra) text += " " + ToUtf8(name);
  return text;
}

// A program as it started and then stood idle.
struct Footprint {
  double startMs = 0;
  Usage idle;
  std::vector<std::wstring> modules;
};

constexpr int kStarts = 3;

// The median of each figure on its own; the rest from the last start.
Footprint MedianOf(const std::vector<Footprint>& runs) {
  const auto median = [&](auto field) {
    std::vector<double> values;
    for (const Footprint& f : runs) values.push_back(static_cast<double>(field(f)));
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  Footprint m = runs.back();
  m.startMs = median([](const Footprint& f) { return f.startMs; });
  m.idle.privateBytes = static_cast<SIZE_T>(median([](const Footprint& f) { return f.idle.privateBytes; }));
  m.idle.workingSet = static_cast<SIZE_T>(median([](const Footprint& f) { return f.idle.workingSet; }));
  return m;
}

// Objects, handles and memory may wander a little with the system's and the
// runtime's caches. The windows may not grow at all: the forms make theirs at
// start-up and keep them, and nothing in the match opens a message box (one
// still open at the end would be a fault of its own).
bool Flat(const Usage& first, const Usage& last) {
  const auto within = [](double a, double b, double slack) { return b <= a * 1.10 + slack; };
  return within(first.user, last.user, 5) && within(first.gdi, last.gdi, 5) &&
         within(first.handles, last.handles, 16) &&
         within(static_cast<double>(first.privateBytes), static_cast<double>(last.privateBytes), 1 << 20) &&
         last.windows <= first.windows;
}

// Starts a program and times it until its window of the class shows.
double StartMs(const std::function<HWND()>& waitWindow, Clock::time_point started) {
  waitWindow();
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The match journal's files: their size, and what that is per 1,000 catches.
std::string JournalFigures(const std::wstring& journalFolder) {
  long long bytes = 0;
  int catches = 0;
  int marks = 0;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((journalFolder + L"\\*.txt").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "Journal: none written\n";
  do {
    const std::string text = ReadBytes(journalFolder + L"\\" + found.cFileName).value_or("");
    bytes += static_cast<long long>(text.size());
    for (const journal::Entry& entry : journal::ParseJournal(text).entries) ++(entry.mark ? marks : catches);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return Format("Journal: %lld bytes, %d catch lines, %d marks: %.0f bytes per 1,000 catches\n", bytes,
                catches, marks, catches ? static_cast<double>(bytes) * 1000.0 / catches : 0.0);
}

std::wstring BuiltBareWindow() {
#ifdef ZANDOR_SOAK_BARE_EXE
  return WindowsPath(FromUtf8(ZANDOR_SOAK_BARE_EXE));
#else
  return {};
#endif
}

// --- The match ---------------------------------------------------------------------

int Run(const Args& args) {
  AppFolder folder;
  const std::wstring script = folder.Root() + L"\\feed.txt";
  const std::wstring log = folder.Root() + L"\\posted.txt";
  int totalLines = 0;
  WriteBytes(script, FeedScript(args.seed).Make(args.catches, totalLines));
  Say(Format(
      "Soak: %d catches in %d lines, feed %s\n", args.catches, totalLines,
      args.stepwise.empty() ? "in one step" : ToUtf8(L"written line by line, " + args.stepwise).c_str()));

  std::wstring gameArgs =
      L"--title \"Рыбалка — Марафон\" --script \"" + script + L"\" --log \"" + log + L"\"";
  if (!args.stepwise.empty()) gameArgs += L" --stepwise " + args.stepwise;
  SimGame game(gameArgs);
  game.Pause();

  // The footprint beside a bare program, both idle beside the paused game:
  // each started kStarts times, in turn, so that neither gains from starting
  // second; medians. The match's own Zandor starts after them.
  std::vector<Footprint> bareRuns, zandorRuns;
  for (int i = 0; i < kStarts; ++i) {
    {
      const auto started = Clock::now();
      Process bare(BuiltBareWindow(), L"", folder.Root());
      const double ms = StartMs([&] { return bare.WaitWindow(L"ZandorBareWindow", true); }, started);
      Sleep(2000);
      bareRuns.push_back({ms, UsageOf(bare), ModulesOf(bare)});
      bare.Terminate();
    }
    {
      const auto started = Clock::now();
      Zandor zandor(folder);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      Sleep(2000);
      zandorRuns.push_back({ms, UsageOf(zandor.process()), ModulesOf(zandor.process())});
    }
  }
  const Footprint bare = MedianOf(bareRuns), zandor = MedianOf(zandorRuns);
  Zandor app(folder);

  SetText(app.MainControl(ids::kNickBox), kNick);
  Click(app.MainControl(ids::kStatsButton));
  game.Mark("START");
  game.Resume();

  // The labels against zandor-stats on the lines since the last clear, in
  // the mode then selected; the game paused and its feed handed over.
  struct Check {
    int miscounts = 0;
    size_t lines = 0;
    std::string report;
  };
  std::string mode = "MK";
  const auto checkLabels = [&] {
    Check check;
    const std::vector<std::string> lines = LinesSinceTheLastClear(ReadLines(log));
    check.lines = lines.size();
    std::string linesText;
    for (const std::string& line : lines) linesText += line + "\n";
    const std::wstring linesFile = folder.Root() + L"\\since-clear.txt";
    WriteBytes(linesFile, linesText);
    const Texts expected = StatsTexts(linesFile, mode);
    const Texts shown = {
        Text(app.OverlayControl(ids::kOwnResult)), Text(app.OverlayControl(ids::kPlace1Result)),
        Text(app.OverlayControl(ids::kPlace2Result)), Text(app.OverlayControl(ids::kPlace3Result))};
    const char* names[] = {"own", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
      const bool same = Figure(shown[i], mode) == Figure(expected[i], mode) && Figure(shown[i], mode) >= 0;
      if (!same) ++check.miscounts;
      check.report += Format("  %-3s %s  overlay \"%s\"  zandor-stats \"%s\"\n", names[i],
                             same ? "ok  " : "DIFF", shown[i].c_str(), expected[i].c_str());
    }
    return check;
  };
  int earlierMiscounts = 0;

  const auto start = Clock::now();
  auto nextAction = start + kActionEvery;
  auto nextSample = start;
  std::vector<std::pair<double, Usage>> samples;
  int action = 0;
  while (FeedLinesIn(ReadLines(log)) < static_cast<size_t>(totalLines)) {
    if (!app.process().Running()) {
      Say("Zandor ended during the match\n");
      return 1;
    }
    const auto now = Clock::now();
    if (now >= nextSample) {
      samples.emplace_back(std::chrono::duration<double>(now - start).count(), UsageOf(app.process()));
      nextSample += kSampleEvery;
    }
    if (now >= nextAction) {
      // Paused, so that what the table then holds is known: the feed that
      // stands when the statistics are cleared, and what comes after.
      game.Pause();
      Sleep(kSettleMs);
      const Check before = checkLabels();
      if (before.miscounts > 0)
        Say(Format("Before clear %d, mode %s:\n%s", action + 1, mode.c_str(), before.report.c_str()));
      earlierMiscounts += before.miscounts;
      if (action % 2 == 0) {
        mode = kModes[(action / 2 + 1) % 3];
        SelectItem(app.OverlayControl(ids::kModeList), (action / 2 + 1) % 3);
      } else {
        Command(app.Overlay(), ids::kMenuClear);
      }
      game.Mark("CLEAR " + mode);
      MoveTo(app.Main(), 900 + action % 5 * 20, 150 + action % 3 * 20);
      MoveTo(app.Overlay(), 950 + action % 4 * 15, 20 + action % 3 * 10);
      Sleep(kSettleMs);
      ++action;
      game.Resume();
      nextAction += kActionEvery;
    }
    Sleep(200);
  }
  Sleep(kSettleMs);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const Usage end = UsageOf(app.process());

  const Check last = checkLabels();
  Say(Format("After %.0f s, %d mode switches and clears, mode %s, %zu lines since the last clear:\n", seconds,
             action, mode.c_str(), last.lines));
  Say(last.report);
  const int miscounts = earlierMiscounts + last.miscounts;
  Say(Format("Checked before each of the %d clears and at the end: %d miscounted places\n", action,
             miscounts));

  const Usage* firstMinute = &samples.front().second;
  for (const auto& [at, usage] : samples) {
    if (at >= std::chrono::duration<double>(kFirstMinute).count()) {
      firstMinute = &usage;
      break;
    }
  }
  Say("Zandor's resources, sampled every 5 s:\n");
  for (const auto& [at, usage] : samples) Say(Format("  %6.0f s  %s\n", at, Describe(usage).c_str()));
  const bool flat = Flat(*firstMinute, end);
  Say(Format("  after the first minute  %s\n  at the end              %s  %s\n",
             Describe(*firstMinute).c_str(), Describe(end).c_str(), flat ? "(flat)" : "(GREW)"));
  Say(
      Format("Footprint under Wine (medians of %d starts each, in turn):\n"
             "  bare Win32 program  window in %6.0f ms  idle  %s\n"
             "  Zandor              window in %6.0f ms  idle  %s\n"
             "  Zandor after the match                     %s\n",
             kStarts, bare.startMs, Describe(bare.idle).c_str(), zandor.startMs,
             Describe(zandor.idle).c_str(), Describe(end).c_str()));
  Say(Format("  Zandor / bare: start %.2fx, idle private bytes %.2fx, idle working set %.2fx\n",
             zandor.startMs / bare.startMs,
             static_cast<double>(zandor.idle.privateBytes) / static_cast<double>(bare.idle.privateBytes),
             static_cast<double>(zandor.idle.workingSet) / static_cast<double>(bare.idle.workingSet)));
  Say(Format("  modules %zu beside %zu; loaded by Zandor at start, not by the bare program, %s\n",
             zandor.modules.size(), bare.modules.size(),
             ModulesBeyond(zandor.modules, bare.modules).c_str()));
  Say(JournalFigures(folder.App() + L"\\Журнал"));
  Say(Format("soak: %d catches, %d miscounted places, resources %s\n", args.catches, miscounts,
             flat ? "flat" : "grew"));
  return miscounts == 0 && flat ? 0 : 1;
}

}  // namespace
}  // namespace zandor::soak

int wmain(int argc, wchar_t** argv) {
  zandor::soak::Args args;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i];
    if (option == L"--catches") args.catches = std::max(1, _wtoi(argv[i + 1]));
    if (option == L"--stepwise") args.stepwise = argv[i + 1];
    if (option == L"--seed") args.seed = static_cast<uint32_t>(_wtoi(argv[i + 1]));
  }
  try {
    return zandor::soak::Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
}
