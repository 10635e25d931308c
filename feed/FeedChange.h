#pragma once

// Which lines of the game's four-line feed are new since the last change.
// A new line enters at the top and pushes the others down, so the remembered
// lines, found further down, tell how many arrived.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FeedTexts.h"

namespace zandor {

// When a read of the four lines began and when it ended, on a monotonic clock.
struct ReadTime {
  int64_t beganMicros = 0;
  int64_t endedMicros = 0;
};

// The four labels read once, one after another, top first.
struct FeedRead {
  FeedTexts lines;
  ReadTime at;
};

// The game writes its four feed labels one after another, in an order of its
// own, and the reader reads them one after another too: a read can see a
// feed half old, half new, or (with the thread held up between two labels) a
// feed that never stood so. The settler hands over each new line once:
// - a read that differs from the remembered feed is read again at once and
//   used only where two passes in a row agree;
// - it counts once a read at least kSettleMicros later (longer where writes
//   that change nothing may still be due) shows the same four lines, or,
//   should the top line move on first, with the lines surely new in it;
// - it counts against the four lines remembered: a shift of them by one or
//   two lines, or else a new top line and the lines never seen before;
// - an empty top line is no feed; each game window keeps its own lines; an
//   outside change to the remembered lines (the overlay's clear) starts the
//   count afresh.
// docs/design.md ("Half-updated feeds") gives each rule's reason and what
// the count promises.
class FeedSettler {
 public:
  static constexpr int64_t kSettleMicros = 40'000;
  // Reads the four labels once.
  using Pass = std::function<FeedRead()>;

  // The new lines of game window `window`, newest first, read with `pass`
  // once when nothing changed and twice otherwise; `prev` then holds the top
  // three remembered lines.
  std::vector<std::string> Read(RememberedTexts& prev, const Pass& pass, uintptr_t window);
  // A changed read waits for the read that confirms it.
  bool Confirming() const { return confirming_; }
  // The feed went out of sight (the statistics off, the game gone): a changed
  // read waits no longer.
  void Forget() {
    pending_.reset();
    confirming_ = false;
  }

 private:
  // A changed read waiting for the one that confirms it.
  struct Pending {
    FeedTexts lines;
    int64_t atMicros;   // the four lines stood so then
    FeedTexts movedOn;  // what counts should the top line move on first
  };
  // What the settler knows of one game window's feed.
  struct Memory {
    FeedTexts lines;                  // all empty: nothing remembered, every line counts
    std::vector<FeedTexts> earlier;   // the feeds remembered before, the latest first
    std::vector<std::string> hidden;  // lines the last read remembered hid under labels not yet written
  };

  void SwitchTo(uintptr_t window);
  // A line of the remembered feed, of one before it, or one a read hid.
  bool Known(const std::string& line) const;
  int NewLines(const FeedTexts& now) const;
  bool Inserted(const FeedTexts& lines, int i) const;
  void Remember(const FeedTexts& lines);
  std::vector<std::string> Accept(const FeedTexts& lines);
  // A read whose top line moved on before it could be confirmed: how many
  // of its lines are surely new, and those lines counted.
  int MovedOnLines(const FeedTexts& lines) const;
  std::vector<std::string> TakeMovedOn(const FeedTexts& lines);

  Memory memory_;
  uintptr_t window_ = 0;
  std::vector<std::pair<uintptr_t, Memory>> others_;  // the windows seen before, the latest last
  std::optional<Pending> pending_;
  bool confirming_ = false;
  // `prev` as the last read left it: anything else means the count started
  // afresh in between.
  RememberedTexts left_;
};

}  // namespace zandor
