#pragma once

// A model of the match journal's writers, for checking them over schedules:
// two or three copies of Zandor in one folder, each the product's own
// JournalWriter over a disk of the model's, run one step (one disk call) at a
// time against each other and against their own interface threads.
//
// The world: copies hand catches and marks over (the statistics switched on
// and off, a clear, a mode change, a new nickname) while their writers are
// in the middle of a disk call or between writes; a copy closes (the box
// about unwritten lines is answered "Отмена"), ends with the session (its
// last attempt, then the ledger), is killed at any disk call (a write half
// done, or not begun), and starts again; the disk refuses a call, writes
// short without an error, writes part and then fails, fails to cut back;
// the clock steps forward and back, across midnight too.
//
// The checker, for every schedule:
// - every journal file reads whole, but for a line damaged by a copy killed
//   in the middle of a write or by a cut-back that failed;
// - no line is in the files twice, and a copy's lines stand in each file in
//   the order it handed them over, never mixed with another copy's;
// - every line handed over is in a file, or counted: by a "Потеряны строки"
//   mark, as waiting in a copy killed, or in the box at closing. Without a
//   kill the count is exact;
// - each copy's files replay to the standings it showed when it wrote its
//   last line (where none of its lines were lost, and its clock never went
//   back across midnight).
// Each catch's text names its copy and number, so every line can be
// followed; the writer never reads a line's text, so nothing is lost by that.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zandor::journalmodel {

enum class OpKind : uint8_t {
  kCatch,       // the copy's feed hands a catch over (while its statistics are on)
  kStatsOn,     // the statistics switched on: a mark
  kStatsOff,    // and off: a mark
  kClear,       // "Очистить": a count begins
  kMode,        // MK <-> MB: a count begins
  kNick,        // the player changes the nickname and leaves the box
  kWrite,       // the copy's writer wakes and writes what waits
  kClose,       // the copy closes: a last attempt; what is left is told in the box
  kSessionEnd,  // Windows ends the session: a last attempt, then the ledger
  kStart,       // the copy (ended or killed) starts again
  kClockStep,   // the clock moves by `seconds` (may be negative)
};

struct Op {
  OpKind kind = OpKind::kWrite;
  int copy = 0;         // 0 .. copies-1: which process
  int64_t seconds = 0;  // for kClockStep
  // Run while the disk is at its `duringStep`-th call (0: between calls),
  // as the interface thread hands over while the writer writes.
  int64_t duringStep = 0;
};

enum class Fault : uint8_t {
  kNone,
  kRefuse,        // the call fails
  kShort,         // a write writes half and says nothing
  kPartThenFail,  // a write writes half and fails
  kKill,          // the copy dies before the call
  kKillMidWrite,  // a write writes half, and the copy dies
};

struct DiskFault {
  int64_t step = 0;  // the disk call, counted over all copies from 1
  Fault fault = Fault::kNone;
};

struct Schedule {
  int copies = 2;
  int64_t maxWaiting = 6;    // the store's bound, small so that it fills
  int64_t startSeconds = 0;  // seconds since 2026-12-17 00:00
  std::vector<Op> ops;
  std::vector<DiskFault> faults;
};

// The journal files by name, as the copies left them.
using Files = std::map<std::string, std::string>;

struct Outcome {
  std::vector<std::string> faults;  // what the checker found, empty when sound
  int64_t diskCalls = 0;
  int64_t linesHanded = 0;
  int64_t linesWritten = 0;
  int64_t linesMarkedLost = 0;
  int64_t linesLostInKill = 0;
  int64_t linesTold = 0;
  int64_t replaysChecked = 0;
  int64_t kills = 0;
  Files files;  // as the check found them, and the ledgers left
};

// Runs the schedule, then a clean start of every copy number with a ledger
// left, and checks the files. `tamper`, when given, changes the files before
// the check, to show that the checker sees what it is there to see.
Outcome Simulate(const Schedule& schedule, const std::function<void(Files&)>& tamper = {});

// A schedule of `length` ops and faults from a seed.
Schedule RandomSchedule(uint64_t seed, int length);

std::string Describe(const Schedule& schedule);

}  // namespace zandor::journalmodel
