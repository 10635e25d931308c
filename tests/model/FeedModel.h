#pragma once

// A model of the game's feed and of Zandor's reader, for checking the feed
// watcher's counting over schedules of the game's writes against the reads.
//
// The game: catches arrive at given times, each written into the four labels
// one label at a time, in any order the game keeps (each label takes the
// text of the one above, the top label the catch's), with given gaps between
// the label writes; a catch that arrives while the one before is still being
// written waits for it. Catch texts come from a small set, so the same line
// often comes twice or three times in a row, and a write may change nothing.
// The feed may go blank (its labels written empty) and come back with the
// same lines or new ones; the game may make its window anew, empty, and fill
// it again label by label.
//
// The reader: the product's own FeedSettler and catch table, driven as the
// main window drives them: a 100 ms tick, a 40 ms one-shot timer for the
// confirming read, both firing as Windows timers do (on 15.625 ms steps) or
// as Wine's do (on time); each label read at its own instant, with the
// thread held up now and then between two label reads; an interface thread
// that stalls now and then; and the player's clear, mode change and
// statistics switch, and the game window going, coming back, being replaced
// by another window of the game's class or made anew, at given moments.
//
// The checker counts by text: in each count (from one clear or mode change
// to the next) no text is handed over more often than lines with that text
// were shown meanwhile (in a run where a catch's writes pause beyond the
// promise, only the texts that come once and never stand on two labels, one
// over the other: a feed left half written for the pause reads like a
// finished one with a repeated line), and no empty text is handed over; every catch the
// promise covers is handed over; the catch table holds what was handed over.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zandor::feedmodel {

// The labels the game writes, in the order it writes them for one catch.
using WriteOrder = std::array<int, 4>;
inline constexpr WriteOrder kTopFirst{0, 1, 2, 3};
inline constexpr WriteOrder kBottomFirst{3, 2, 1, 0};
inline constexpr WriteOrder kShiftThenTop{1, 2, 3, 0};
// All 24 orders, top first the first.
std::vector<WriteOrder> AllWriteOrders();

struct Catch {
  int64_t atMicros = 0;                 // when the game has it
  int text = 0;                         // which catch text: the same number, the same line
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
  kGameAnew,   // the game makes its window anew: a new handle, empty labels, then the same lines
};

struct Action {
  int64_t atMicros = 0;
  Act act = Act::kClear;
};

// The first window's feed goes blank: its labels written empty in the
// game's order, `gapMicros` apart, and `lengthMicros` after the last of them
// written again the same way, with the same lines or with four new ones.
struct Blank {
  int64_t atMicros = 0;
  int64_t lengthMicros = 0;
  int64_t gapMicros = 0;
  bool replaced = false;
};

struct Stall {
  int64_t atMicros = 0;
  int64_t lengthMicros = 0;
};

// The thread held up between two label reads: one read in `oneIn`, for up
// to `maxMicros` (drawn from the schedule's seed).
struct HoldUps {
  int64_t maxMicros = 0;
  int oneIn = 1;
};

struct Schedule {
  WriteOrder order = kTopFirst;
  bool windowsTimers = true;    // timers on 15.625 ms steps; Wine's fire on time
  int64_t stepPhaseMicros = 0;  // where the system's timer steps fall
  int64_t startMicros = 0;      // the statistics go on
  std::vector<Catch> catches;   // in order of arrival
  std::vector<Action> actions;
  std::vector<Blank> blanks;
  std::vector<Stall> stalls;
  HoldUps holdUps;
  uint64_t seed = 0;
  int dropLine = -1;   // the catch table loses the line handed over at this place (a broken table)
  bool countAll = false;  // every catch must count, promised or not (for kept cases)
  bool trace = false;  // keep every read in the outcome
};

struct Outcome {
  int catches = 0;                  // catches written in the run
  int counted = 0;                  // of those, counted: per text, at most as many as were written
  int overCounts = 0;               // texts handed over more often than shown, per count
  int promised = 0;                 // catches the promise covers
  int promisedLost = 0;             // of those, not counted
  int tableEntries = 0;             // entries of the catch table the check compared
  std::vector<std::string> faults;  // what broke the rules; empty when sound
  std::vector<std::string> trace;   // every read: what it saw, what it handed over
};

// The promise: a catch is counted when the game writes its labels, and
// those of the catch after it and of the four before it (whose lines are
// still in the feed), less than 40 ms apart, it stays on the top line at least kPromiseTopMicros (from its
// top line's write to the next catch's; the catch before it stayed so long
// too; kPromiseRepeatTopMicros when a write of its own or of the next catch
// gives a label the text it has, as when a line repeats the one under it),
// it changes the feed (a catch whose four labels read as before cannot be
// seen), the statistics stay on with this game window in front, and no
// clear, mode change, window change or blank falls within
// kPromiseQuietMicros of its writes. The interface thread may be held up
// meanwhile for up to kPromiseStallMicros at a stretch (the catch then needs
// as much longer on top), and between two label reads for up to 1 ms, or up
// to kPromiseHoldUpMicros one read in ten (the catch then needs three such
// hold-ups longer on top). Nothing is promised of lines
// shown before the statistics went on.
inline constexpr int64_t kPromiseTopMicros = 110'000;
inline constexpr int64_t kPromiseRepeatTopMicros = 400'000;
inline constexpr int64_t kPromiseStallMicros = 100'000;
inline constexpr int64_t kPromiseHoldUpMicros = 16'000;
inline constexpr int64_t kPromiseQuietMicros = 400'000;
inline constexpr int64_t kMaxGapMicros = 39'999;

Outcome Simulate(const Schedule& schedule);

// The schedule as a short table, for a failing case to print and keep.
std::string Describe(const Schedule& schedule);
// The faults and, when traced, the reads, one to a line.
std::string Report(const Outcome& outcome);

// The text of catch text number `text`.
std::string CatchText(int text);

}  // namespace zandor::feedmodel
