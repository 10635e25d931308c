#pragma once

// The count: the catch table with its mode and fish, the player's nickname
// and the statistics switch. It is the one place that changes them and
// journals each change: the feed hands it lines, the overlay and the main
// window ask it to act, and the views it tells show it.

#include <string>
#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "journal/JournalText.h"
#include "stats/CatchTable.h"
#include "stats/RankingMode.h"

namespace zandor {

// Shows the count, or depends on where it began.
class CountView {
 public:
  // A count began: a mode, a fish or "Очистить". Nothing is counted yet.
  virtual void CountBegan() = 0;
  // New lines were counted.
  virtual void CountChanged(const CatchTable& table) = 0;

 protected:
  ~CountView() = default;
};

// Passes the count's news on to `Owner`'s CountBegan and CountChanged: a
// window, a Form already, keeps one as a member rather than deriving twice.
template <class Owner>
class CountViewOf final : public CountView {
 public:
  explicit CountViewOf(Owner& owner) : owner_(owner) {}
  void CountBegan() override { owner_.CountBegan(); }
  void CountChanged(const CatchTable& table) override { owner_.CountChanged(table); }

 private:
  Owner& owner_;
};

class Count {
 public:
  // The first of the overlay's modes: every catch, by number.
  Count() { SetUp(kRankingModes[0], ""); }
  const CatchTable& Table() const { return table_; }
  // The nickname as the player typed it, code page 1251.
  const std::string& Nick() const { return nick_; }
  bool StatsShown() const { return statsShown_; }

  // Told of every change from now on, in the order added: the feed watcher,
  // the whole table and the overlay, kMaxViews at most.
  void AddView(CountView& view) {
    if (viewCount_ == kMaxViews) std::terminate();  // the program's own wiring, fixed
    views_[viewCount_++] = &view;
  }
  static constexpr int kMaxViews = 4;

  // The nickname box's text; the journal hears of it at NickDone.
  void SetNick(std::string nick) { nick_ = std::move(nick); }
  // The player has left the nickname box, or the program ends.
  void NickDone() const;

  // A new count in `mode`, of `fish` where the mode ranks one fish; journalled.
  void Begin(const RankingMode& mode, std::string_view fish);
  // "Очистить": the count begins again in the same mode.
  void Clear();
  void ShowStats(bool shown);

  // What the feed read, the newest line first: each line journalled and
  // counted. A line whose weight is no number is journalled but not
  // counted: the text is the game's, so no box comes up over it.
  void Add(const std::vector<std::string>& lines);

 private:
  // The mode, fish and nickname as the journal's marks carry them.
  journal::Mark Setup() const;
  void SetUp(const RankingMode& mode, std::string_view fish);
  void Restart();

  CatchTable table_;
  std::string nick_;
  bool statsShown_ = false;
  std::array<CountView*, kMaxViews> views_{};
  int viewCount_ = 0;
};

}  // namespace zandor
