#pragma once

// A model of the game's feed and of Zandor's reader, for checking the feed
// watcher's counting over schedules of the game's writes against the reads.
//
// The game: catches arrive at given times, each written into the four labels
// one label at a time (top first or bottom first; each label takes the text
// of the one above), with given gaps between the label writes; a catch that
// arrives while the one before is still being written waits for it.
//
// The reader: the product's own FeedSettler and catch table, driven as the
// main window drives them: a 100 ms tick, a 40 ms one-shot timer for the
// confirming read, both firing as Windows timers do (on 15.625 ms steps) or
// as Wine's do (on time); an interface thread that stalls now and then; and
// the player's clear, mode change and statistics switch, and the game window
// going, coming back, being replaced by another window of the game's class or
// made anew, at given moments.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zandor::feedmodel {

enum class Order : uint8_t { kTopFirst, kBottomFirst };

struct Catch {
  int64_t atMicros = 0;                 // when the game has it
  int window = 0;                       // 0: the game's window, 1: another game window
  std::array<int64_t, 3> gapsMicros{};  // between its four label writes
};

enum class Act : uint8_t {
  kClear,      // the overlay's "Очистить"
  kMode,       // another mode or fish name: the count starts afresh
  kStatsOff,   // the statistics switched off
  kStatsOn,    // and on again
  kGameGone,   // the game window closed, minimised or showing another screen
  kGameBack,   // and back
  kOtherGame,  // another window of the game's class comes up above the first
  kFirstGame,  // and goes below it again
  kGameAnew,   // the game makes its window anew: the same feed, a new handle
};

struct Action {
  int64_t atMicros = 0;
  Act act = Act::kClear;
};

struct Stall {
  int64_t atMicros = 0;
  int64_t lengthMicros = 0;
};

struct Schedule {
  Order order = Order::kTopFirst;
  bool windowsTimers = true;    // timers on 15.625 ms steps; Wine's fire on time
  int64_t stepPhaseMicros = 0;  // where the system's timer steps fall
  int64_t startMicros = 0;      // the statistics go on
  std::vector<Catch> catches;   // in order of arrival
  std::vector<Action> actions;
  std::vector<Stall> stalls;
  bool trace = false;  // keep every read in the outcome
};

struct Outcome {
  int catches = 0;                  // catches written in the run
  int counted = 0;                  // catches counted at least once
  int twice = 0;                    // catches counted more than once within one count
  int promised = 0;                 // catches the promise covers
  int promisedLost = 0;             // of those, not counted
  std::vector<std::string> faults;  // what broke the rules; empty when sound
  std::vector<std::string> trace;   // every read: what it saw, what it handed over
};

// The promise: a catch is counted exactly once when the game writes its
// labels less than 40 ms apart, it stays on the top line at least
// kPromiseTopMicros (from its top line's write to the next catch's; the
// catch before it stayed so long too), the statistics stay on with this game
// window in front, and no clear, mode change or window change falls within
// kPromiseQuietMicros of its writes. The interface thread may be held up
// meanwhile for up to kPromiseStallMicros at a stretch: the catch then needs
// as much longer on top.
inline constexpr int64_t kPromiseTopMicros = 110'000;
inline constexpr int64_t kPromiseStallMicros = 100'000;
inline constexpr int64_t kPromiseQuietMicros = 400'000;
inline constexpr int64_t kMaxGapMicros = 39'999;

Outcome Simulate(const Schedule& schedule);

// The schedule as a short table, for a failing case to print and keep.
std::string Describe(const Schedule& schedule);

}  // namespace zandor::feedmodel
