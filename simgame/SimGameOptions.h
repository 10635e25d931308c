#pragma once

// The simulated game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simgame {

enum class FeedMode { kQuiet, kRandom, kScript };
// kShiftThenTop: lines 1, 2 and 3 first, moving the feed down, the new top line last.
enum class StepwiseOrder { kNone, kTopFirst, kBottomFirst, kShiftThenTop };

struct Options {
  std::wstring title = L"Рыбалка — Озеро";
  FeedMode feed = FeedMode::kQuiet;
  std::optional<uint32_t> seed;   // none: a new seed each run
  std::optional<int> intervalMs;  // a steady stream: one line every so many ms
  std::wstring scriptPath;
  int decoys = 0;
  bool scaled = false;                            // DPI-aware, laid out for the screen's DPI
  StepwiseOrder stepwise = StepwiseOrder::kNone;  // the feed's lines written one by one
  int writeGapMs = 5;                             // between two of those writes
  std::wstring logPath;                           // every line shown is added to it
  bool paused = false;                            // its own lines wait for a resume command
  bool help = false;
};

extern const wchar_t kUsage[];

// Reads the arguments after the program name. On a bad argument returns
// false and says why in `error`.
[[nodiscard]] bool ParseOptions(const std::vector<std::wstring>& args, Options& options, std::wstring& error);

}  // namespace simgame
