#pragma once

// Which lines of the game's four-line feed are new since the last change.
// A new line enters at the top and pushes the others down, so the remembered
// lines, found further down, tell how many arrived.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/FeedTexts.h"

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
// feed that never stood so.
//
// So a read that differs from the remembered lines is read a second time at
// once, and the two must agree: then the four lines stood so together
// between them. Such a read counts once a later one, at least kSettleMicros
// after it, shows the same four lines: the game's writes of one change are
// less than that apart, so a read made in the middle of them would see the
// next one.
//
// A settled read counts against the four lines remembered: when it is the
// remembered feed shifted down by k lines (the smallest k that fits), its k
// top lines are new; otherwise only its lines above the first that the
// remembered feed shows anywhere. An empty top line is no feed: it counts
// nothing and is not remembered. Each game window keeps its own remembered
// lines; a window not seen before (the game's window made anew) is compared
// with those of the window before. An outside change to the remembered lines
// (the overlay's clear) starts the count afresh: the lines shown count again.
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
  struct Settled {
    FeedTexts lines;
    int64_t atMicros;  // the four lines stood so then
    FeedTexts movedOn;  // what counts should the top line move on first
  };
  struct Remembered {
    uintptr_t window;
    FeedTexts lines;
    std::vector<FeedTexts> earlier;
    std::vector<std::string> hidden;
  };

  void SwitchTo(uintptr_t window);
  int NewLines(const FeedTexts& now) const;
  void Remember(const FeedTexts& lines);
  std::vector<std::string> Accept(const FeedTexts& lines);
  bool Inserted(const FeedTexts& lines, int i) const;
  // A read whose top line moved on before it could be confirmed: how many
  // of its lines are surely new, and those lines counted.
  int MovedOnLines(const FeedTexts& lines) const;
  std::vector<std::string> TakeMovedOn(const FeedTexts& lines);

  FeedTexts remembered_;  // all empty: nothing remembered, every line counts
  std::vector<FeedTexts> earlier_;  // the feeds remembered before it, the latest first
  std::vector<std::string> hidden_;  // lines the read remembered last hid under labels not yet written
  uintptr_t window_ = 0;
  std::vector<Remembered> others_;  // of the windows seen before, the latest last
  std::optional<Settled> pending_;
  bool confirming_ = false;
  // `prev` as the last read left it: anything else means the count started
  // afresh in between.
  RememberedTexts left_;
};

}  // namespace zandor
