/*
 * Changes to the count reach the table first and the journal after, so a mark carries the new
 * settings; catch lines are journalled before they are counted.
 */
#include "Count.h"

#include "journal/Journal.h"

namespace zandor {

// Derives the mode from the table's own settings, so no second copy can drift from them.
journal::Mark Count::Setup() const {
  const RankingMode& mode = RankingModeOfTable(table_.Mode(), table_.FishFilter());
  return {journal::MarkKind::kStart, std::string(mode.name), mode.byFishName ? table_.FishFilter() : "",
          nick_};
}

void Count::NickDone() const { JournalNick(Setup()); }

void Count::SetUp(const RankingMode& mode, std::string_view fish) {
  table_.SetCountMode(mode.count);
  // A fish passed with a mode that does not rank by name is dropped.
  table_.SetFishFilter(mode.byFishName ? fish : kAnyFishFilter);
}

void Count::Begin(const RankingMode& mode, std::string_view fish) {
  SetUp(mode, fish);
  Restart();
  JournalMark(journal::MarkKind::kMode, Setup());
}

void Count::Clear() {
  Restart();
  JournalMark(journal::MarkKind::kClear, Setup());
}

void Count::ShowStats(bool shown) {
  statsShown_ = shown;
  JournalMark(shown ? journal::MarkKind::kStatsOn : journal::MarkKind::kStatsOff, Setup());
}

void Count::Restart() {
  table_.Clear();
  for (int i = 0; i < viewCount_; ++i) views_[i]->CountBegan();
}

void Count::Add(const std::vector<std::string>& lines) {
  // The table forgets the nickname at each clear; the feed's every read
  // gives it the one typed now.
  table_.SetNick(nick_);
  for (const std::string& line : lines) {
    JournalCatch(line, Setup());
    // Caught per line, so one bad weight does not stop the lines after it.
    try {
      table_.AddLine(line);
    } catch (const EConvertError&) {
    }
  }
  // Views hear once per batch, even if every line in it failed to convert.
  if (lines.empty()) return;
  for (int i = 0; i < viewCount_; ++i) views_[i]->CountChanged(table_);
}

}  // namespace zandor
