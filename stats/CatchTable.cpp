/*
 * Turns feed lines into a ranked table of at most kSlots players, plus a separate tally for the
 * user's own nick. AddLine drops lines with a colon or a zero weight, credits the player named
 * before the first blank, and BubbleUp then moves the touched entry to its rank. An entry stores
 * no name: its player is read back from its best line. Set nick, mode and filter before adding
 * lines, since changing them neither recounts nor re-ranks the entries.
 */
#include "CatchTable.h"

#include <charconv>
#include <utility>

#include "Cp1251.h"

namespace zandor {
namespace {

constexpr std::string_view kGrams = "грамм"_cp;
constexpr std::string_view kCaught = " поймал "_cp;
constexpr std::string_view kFish = " рыбы."_cp;

// PlayerOf without a copy: the hot path compares names for every entry.
std::string_view PlayerView(std::string_view line) {
  const size_t blank = line.find(' ');
  // A line without a blank, or one starting with a blank, gives the empty name. The result points
  // into `line` and lives no longer than it.
  if (blank == std::string_view::npos) return {};
  return Trim(line.substr(0, blank + 1));
}

std::string CountText(std::string_view name, int32_t count) {
  std::string text(name);
  text += kCaught;
  text += std::to_string(count);
  text += kFish;
  return text;
}

}  // namespace

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid floating point value") {}

std::string PlayerOf(std::string_view line) { return std::string(PlayerView(line)); }

double StrToFloatComma(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  const size_t comma = rest.find(',');
  const std::string_view whole = rest.substr(0, comma);
  const std::string_view fraction =
      comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  auto digitsOnly = [](std::string_view s) {
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  // The digit check also refuses what from_chars would accept, such as "1e5" or "inf". A second
  // comma ends up in `fraction` and fails here too.
  if (rest.empty() || !digitsOnly(whole) || !digitsOnly(fraction)) throw EConvertError(text);

  // "12,5" -> "12.5" for the locale-independent from_chars; "," alone is zero.
  std::string plain(whole.empty() ? "0" : whole);
  if (!fraction.empty()) {
    plain += '.';
    plain += fraction;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc{} || end != plain.data() + plain.size()) throw EConvertError(text);
  return negative ? -value : value;
}

double ParseWeight(std::string_view line) {
  const size_t blank = line.find(' ');
  // The name is skipped so that digits in it do not join the figure.
  const size_t first = blank == std::string_view::npos ? 0 : blank + 1;
  std::string kept;
  // The last character of the line is never part of the figure.
  for (size_t i = first; i + 1 < line.size(); ++i) {
    // The cast matters: where char is signed, Cyrillic bytes are negative and would all pass. "Аня
    // леща 2,5 кг." leaves " 2,5 "; the closing dot, if kept, would make the number invalid.
    if (static_cast<unsigned char>(line[i]) <= '9') kept += line[i];
  }
  std::string text(Trim(kept));
  if (!text.empty() && text.front() == '-') text = std::string(Trim(std::string_view(text).substr(1)));

  if (ContainsText(line, kGrams)) {
    // Grams to kilograms: 350 -> 0,350; 5 -> 0,005; nothing -> 0,. A figure of
    // four or more characters gets its comma three from the end: 1500 -> 1,500.
    if (text.size() == 1 || text.size() == 2) text.insert(0, 3 - text.size(), '0');
    if (text.size() <= 3) {
      text.insert(0, "0,");
    } else {
      text.insert(text.size() - 3, ",");
    }
  }
  if (text.empty()) text = "0";
  return StrToFloatComma(text);
}

CatchTable::CatchTable() {
  FCountMode = true;
  Clear();
}

void CatchTable::Clear() {
  // Slots from FCount on are still blank. Mode and filter survive a Clear, but the nick does not
  // and has to be set again.
  for (int32_t i = 0; i < FCount; ++i) {
    FBestLines[i].clear();
    FCatchCounts[i] = 0;
    FBestWeights[i] = 0;
  }
  FCount = 0;
  FNick.clear();
  FOwnBestLine.clear();
  FOwnCount = 0;
  FOwnBestWeight = 0;
}

void CatchTable::SetNick(std::string_view nick) { FNick = nick; }

void CatchTable::SetCountMode(CountMode mode) { FCountMode = mode == CountMode::kCatches; }

void CatchTable::SetFishFilter(std::string_view filter) { FFishFilter = filter; }

// An empty filter, the initial state, matches no line: no entry is then added and no best catch
// kept.
bool CatchTable::MatchesFilter(std::string_view line) const { return ContainsTextCI(line, FFishFilter); }

void CatchTable::AddLine(std::string_view line) {
  if (line.find(':') != std::string_view::npos) return;
  // This may throw, but nothing has been changed yet, so the table stays as it was.
  const double w = ParseWeight(line);
  if (w == 0) return;

  const std::string_view player = PlayerView(line);
  const bool matches = MatchesFilter(line);
  if (player == FNick) {
    ++FOwnCount;
    if (w > FOwnBestWeight && matches) {
      FOwnBestWeight = w;
      FOwnBestLine = line;
    }
  }

  for (int32_t i = 0; i < FCount; ++i) {
    if (PlayerView(FBestLines[i]) != player) continue;
    // The count rises even when the filter does not match; the best line needs a match and a
    // strictly heavier catch, so a tie keeps the earlier one.
    ++FCatchCounts[i];
    if (FBestWeights[i] < w && matches) {
      FBestWeights[i] = w;
      FBestLines[i] = line;
    }
    BubbleUp(i);
    return;
  }

  if (matches) AppendEntry(line, w);
  BubbleUp(FCount - 1);
}

void CatchTable::AppendEntry(std::string_view line, double weight) {
  // A full table gives its last slot, the lowest ranked, to the newcomer; the
  // ranking pass that follows lets the newcomer rise like any other entry.
  const int32_t slot = FCount < kSlots ? FCount : kSlots - 1;
  FBestLines[slot] = line;
  FCatchCounts[slot] = 1;
  FBestWeights[slot] = weight;
  if (FCount < kSlots) ++FCount;
}

bool CatchTable::Outranks(int32_t a, int32_t b) const {
  return FCountMode ? FCatchCounts[a] > FCatchCounts[b] : FBestWeights[a] > FBestWeights[b];
}

void CatchTable::BubbleUp(int32_t index) {
  // One pass is enough because the other entries are already in order. Equal figures do not swap:
  // with counts 5, 4, 4, raising the last to 5 moves it to second place, behind the earlier 5.
  for (int32_t j = index; j >= 1; --j) {
    if (Outranks(j, j - 1)) SwapWithPrevious(j);
  }
}

void CatchTable::SwapWithPrevious(int32_t index) {
  std::swap(FBestLines[index], FBestLines[index - 1]);
  std::swap(FCatchCounts[index], FCatchCounts[index - 1]);
  std::swap(FBestWeights[index], FBestWeights[index - 1]);
}

std::string CatchTable::OwnText() const { return FCountMode ? CountText(FNick, FOwnCount) : FOwnBestLine; }

std::string CatchTable::EntryText(int32_t index) const {
  return FCountMode ? CountText(PlayerView(FBestLines[index]), FCatchCounts[index]) : FBestLines[index];
}

}  // namespace zandor
