#pragma once

// What the journal's writer keeps between the program and the disk: the text
// not yet written, in order and bounded, and the marks it puts before that
// text so that every day's file reads whole. Platform-free: the writer
// (Journal.cpp) takes from here on its own thread and appends to the files.

#include <cstdint>
#include <deque>
#include <string>

#include "JournalText.h"

namespace zandor::journal {

// One read of the clock: a line's time and the day of its file come from it.
struct Stamp {
  int year = 0, month = 0, day = 0;
  LocalTime time;
};

bool SameDay(const Stamp& a, const Stamp& b);

struct Waiting {
  Stamp stamp;
  Mark setup;        // the mode, fish and nickname when it was handed over
  std::string text;  // whole lines, UTF-8; empty: only the nickname is news
  int32_t lines = 0;
  bool isMark = false;  // a mark, which carries the setup itself
};

// The text handed over and not yet written. Beyond `maxLines` waiting, a text
// is counted lost; a "Потеряны строки" mark saying how many goes in before
// the next text that fits, so the order stays as it happened.
class WaitingLines {
 public:
  explicit WaitingLines(int64_t maxLines) : max_(maxLines) {}

  void Push(Waiting item);
  // At the end: lines lost and not yet marked get their mark, full or not.
  void MarkLost(const Stamp& stamp, const Mark& setup);

  bool Empty() const { return items_.empty(); }
  int64_t Lines() const { return lines_; }
  // The lines handed over and not written: each waiting "Потеряны строки"
  // counts the lines it stands for, and those not yet marked count too.
  int64_t Unwritten() const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void PopFront();
  // What waits is accounted for elsewhere (noted as lost).
  void Clear();

 private:
  void PushLostMark(const Stamp& stamp, const Mark& setup);

  std::deque<Waiting> items_;
  int64_t lines_ = 0;
  int64_t lost_ = 0;
  int64_t max_;
};

// The marks a writer puts before a text: its first "Запуск", "Новый день" as
// the first line of each later day's file, and "Смена ника" when the
// nickname is not the one last written.
class DayHeads {
 public:
  // What goes before `item` in its day's file.
  std::string Before(const Waiting& item) const;
  // `item` and what went before it are written.
  void Written(const Waiting& item);

 private:
  bool wrote_ = false;
  Stamp last_;
  std::string nick_;
};

// The next piece of writing: the oldest waiting text of one day, with the
// marks before each part, for that day's file.
struct DayRun {
  Stamp day;
  std::string text;
  size_t items = 0;  // taken from the front of the waiting lines
  DayHeads heads;    // as they stand once the text is written
};

DayRun NextRun(const WaitingLines& waiting, const DayHeads& heads);

}  // namespace zandor::journal
