#pragma once

// Where the simulated game's feed lines come from when no test pushes them:
// random catches, or a script played line by line. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace simgame {

struct FeedLine {
  int delayMs = 0;  // wait after the previous line
  std::string text;
};

class CatchSource {
 public:
  virtual ~CatchSource() = default;
  // The next line, or nothing when the source has run dry.
  virtual std::optional<FeedLine> Next() = 0;
};

// Endless catches and some chat of a handful of players, now and then a burst
// of two to four lines within about 50 ms; or, given `steadyMs`, one line
// every so many ms and no bursts. The same seed gives the same lines.
class RandomCatches final : public CatchSource {
 public:
  RandomCatches(uint32_t seed, std::optional<int> steadyMs);
  std::optional<FeedLine> Next() override;

 private:
  uint32_t Pick(uint32_t n);
  int Between(int lo, int hi);

  std::mt19937 random_;
  std::optional<int> steadyMs_;
  int burstLeft_ = 0;
};

class ScriptedCatches final : public CatchSource {
 public:
  explicit ScriptedCatches(std::vector<FeedLine> lines) : lines_(std::move(lines)) {}
  std::optional<FeedLine> Next() override;

 private:
  std::vector<FeedLine> lines_;
  size_t next_ = 0;
};

// Reads a script: lines "DELAY_MS<TAB>TEXT"; blank lines and lines starting
// with '#' are skipped. The bytes are UTF-8 when they are valid UTF-8, code
// page 1251 otherwise. Throws std::runtime_error naming the bad line.
std::vector<FeedLine> ParseScript(std::string_view bytes);

}  // namespace simgame
