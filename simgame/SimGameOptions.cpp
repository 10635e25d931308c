/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, left to right, and writes each setting into the caller's Options as it is met,
 * so a repeated option replaces its earlier value. Two local helpers fetch an option's value and
 * fill in the error text; numbers pass through ParseNumber, which checks digits and range before
 * they are narrowed. The first bad argument ends the walk, with the settings before it already
 * stored.
 */
#include "simgame/SimGameOptions.h"

#include <string_view>

namespace simgame {
namespace {

// A decimal number in [lo, hi], nothing else.
std::optional<int64_t> ParseNumber(std::wstring_view text, int64_t lo, int64_t hi) {
  // Twelve digits at most keep the sum below 10^12, far from overflowing int64_t. Leading zeros
  // count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (wchar_t c : text) {
    // A sign or a space is refused too, so the value is never negative.
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

// Run shows this for --help and after an error. The defaults named here repeat the initialisers in
// Options, so change both together.
const wchar_t kUsage[] =
    L"SimGame [options]: a stand-in for the fishing game's window.\n"
    L"\n"
    L"  --title TEXT     window title (default \"Рыбалка — Озеро\")\n"
    L"  --quiet          no lines of its own; tests send them (the default)\n"
    L"  --random         random catches\n"
    L"  --seed N         seed of the random catches (default: a new one each run)\n"
    L"  --script FILE    plays FILE: lines \"DELAY_MS<TAB>TEXT\", UTF-8 or CP1251;\n"
    L"                   blank lines and lines starting with # are skipped\n"
    L"  --interval MS    a steady stream: one line every MS, no bursts; the random\n"
    L"                   catches' own rhythm is irregular (1500 on average), and\n"
    L"                   it replaces the script's delays\n"
    L"  --paused         its own lines wait until a test resumes them\n"
    L"  --decoys N       opens N small windows above the game\n"
    L"  --scaled         scales itself for the screen's DPI (DPI-aware), like a\n"
    L"                   game that does; otherwise Windows stretches it\n"
    L"  --stepwise ORDER writes the feed's four lines one by one, as a real game\n"
    L"                   does, ORDER top-first, bottom-first or shift-then-top\n"
    L"                   (lines 1 to 3 first, the top line last); without it\n"
    L"                   all four change in one step\n"
    L"  --write-gap MS   time between two of those writes (default 5)\n"
    L"  --log FILE       adds every line shown to FILE (UTF-8), at once\n"
    L"  --help           this text\n"
    L"\n"
    L"The last of --quiet, --random and --script counts.\n";

bool ParseOptions(const std::vector<std::wstring>& args, Options& options, std::wstring& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // Moves i onto the value, so the loop's own ++i then steps past it. The next argument is taken
    // whatever it looks like: "--title --quiet" sets the title to "--quiet". Null means that the
    // arguments ran out and error is set.
    auto value = [&](const wchar_t* what) -> const std::wstring* {
      if (i + 1 < args.size()) return &args[++i];
      error = arg + L" needs " + what;
      return nullptr;
    };
    // An empty result covers both a missing and a bad number. The error is written by then, so
    // callers just return false.
    auto number = [&](int64_t lo, int64_t hi) -> std::optional<int64_t> {
      const std::wstring* text = value(L"a number");
      if (!text) return std::nullopt;
      auto n = ParseNumber(*text, lo, hi);
      if (!n) {
        error = arg + L" needs a number from " + std::to_wstring(lo) + L" to " + std::to_wstring(hi) +
                L", not \"" + *text + L"\"";
      }
      return n;
    };

    if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      // The walk goes on, so a bad argument after --help still fails the parse.
      options.help = true;
    } else if (arg == L"--scaled") {
      options.scaled = true;
    } else if (arg == L"--paused") {
      options.paused = true;
    } else if (arg == L"--stepwise") {
      const std::wstring* order = value(L"top-first, bottom-first or shift-then-top");
      if (!order) return false;
      if (*order == L"top-first") {
        options.stepwise = StepwiseOrder::kTopFirst;
      } else if (*order == L"bottom-first") {
        options.stepwise = StepwiseOrder::kBottomFirst;
      } else if (*order == L"shift-then-top") {
        options.stepwise = StepwiseOrder::kShiftThenTop;
      } else {
        error = L"--stepwise needs top-first, bottom-first or shift-then-top, not \"" + *order + L"\"";
        return false;
      }
    } else if (arg == L"--log") {
      const std::wstring* path = value(L"a file");
      if (!path) return false;
      options.logPath = *path;
    } else if (arg == L"--write-gap") {
      const auto n = number(0, 1000);
      if (!n) return false;
      options.writeGapMs = static_cast<int>(*n);
    } else if (arg == L"--quiet") {
      options.feed = FeedMode::kQuiet;
    } else if (arg == L"--random") {
      options.feed = FeedMode::kRandom;
    } else if (arg == L"--title") {
      const std::wstring* text = value(L"a text");
      if (!text) return false;
      options.title = *text;
    } else if (arg == L"--script") {
      const std::wstring* path = value(L"a file");
      if (!path) return false;
      options.feed = FeedMode::kScript;
      options.scriptPath = *path;
    } else if (arg == L"--seed") {
      // The limit is compared as int64_t, before the cast, so 4294967296 is refused rather than
      // wrapped to 0.
      const auto n = number(0, UINT32_MAX);
      if (!n) return false;
      options.seed = static_cast<uint32_t>(*n);
    } else if (arg == L"--interval") {
      // The lower limit equals kSwapGap: OnFeedTimer joins lines whose delay is below it, so an
      // interval of 19 would show several lines in one change.
      const auto n = number(20, 3'600'000);
      if (!n) return false;
      options.intervalMs = static_cast<int>(*n);  // 20 or more: each line a change of its own
    } else if (arg == L"--decoys") {
      const auto n = number(0, 500);
      if (!n) return false;
      options.decoys = static_cast<int>(*n);
    } else {
      // Names must match exactly, so "--seed=5" ends up here.
      error = L"unknown option \"" + arg + L"\"";
      return false;
    }
  }
  return true;
}

}  // namespace simgame
