#pragma once

// The catch table: per-player statistics of the catches announced in the
// game's feed, the user's own figures, the ranking and its display texts.
// Texts are 8-bit strings in code page 1251.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zandor {

// A weight text that is no number. The message carries the text, e.g.
// "'2.5' is not a valid floating point value".
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string_view text);
};

// The player a feed line speaks of: the text before the first blank, trimmed.
std::string PlayerOf(std::string_view line);

// The weight of a feed line in kilograms; 0 when the line carries none.
// Throws EConvertError when the figure is no number.
double ParseWeight(std::string_view line);

// Reads a comma-decimal number: optional sign, digits, optional comma and
// digits, at least one digit or the comma. Throws EConvertError otherwise.
double StrToFloatComma(std::string_view text);

// What the table ranks by: the number of catches, or the heaviest catch (its
// whole line shown).
enum class CountMode : bool { kHeaviest = false, kCatches = true };

class CatchTable {
 public:
  static constexpr int kSlots = 30;

  CatchTable();

  void Clear();
  void SetNick(std::string_view nick);
  void SetCountMode(CountMode mode);
  void SetFishFilter(std::string_view filter);
  void AddLine(std::string_view line);

  std::string OwnText() const;
  std::string EntryText(int32_t index) const;

  // Read-only views for tests and tools.
  int32_t Count() const { return FCount; }
  int32_t CatchCount(int32_t index) const { return FCatchCounts[index]; }
  double BestWeight(int32_t index) const { return FBestWeights[index]; }
  const std::string& BestLine(int32_t index) const { return FBestLines[index]; }
  int32_t OwnCount() const { return FOwnCount; }
  double OwnBestWeight() const { return FOwnBestWeight; }
  CountMode Mode() const { return FCountMode ? CountMode::kCatches : CountMode::kHeaviest; }
  bool CountsCatches() const { return FCountMode; }
  const std::string& FishFilter() const { return FFishFilter; }
  const std::string& Nick() const { return FNick; }

 private:
  void AppendEntry(std::string_view line, double weight);
  void BubbleUp(int32_t index);
  void SwapWithPrevious(int32_t index);
  bool MatchesFilter(std::string_view line) const;
  bool Outranks(int32_t a, int32_t b) const;

  std::array<std::string, kSlots> FBestLines;
  std::array<int32_t, kSlots> FCatchCounts{};
  std::array<double, kSlots> FBestWeights{};
  std::string FFishFilter;
  bool FCountMode = true;
  int32_t FCount = 0;
  std::string FNick;
  std::string FOwnBestLine;
  int32_t FOwnCount = 0;
  double FOwnBestWeight = 0;
};

}  // namespace zandor
