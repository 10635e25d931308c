/*
 * Keeps the unwritten text in order and builds the next piece for one day's file. A text that
 * finds no room is only counted, and the count goes in later as a kLost mark. NextRun puts the
 * marks of DayHeads before each text but takes nothing off the queue, so a failed write can be
 * tried again.
 */
#include "JournalQueue.h"

#include <utility>

namespace zandor::journal {

bool SameDay(const Stamp& a, const Stamp& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

void WaitingLines::Push(Waiting item) {
  // With lines already lost, one place is kept for their mark: at max 10 with 9 waiting, a
  // one-line text is lost too.
  const int64_t room = max_ - lines_ - (lost_ > 0 ? 1 : 0);
  if (item.lines > room) {
    lost_ += item.lines;
    return;
  }
  if (lost_ > 0) PushLostMark(item.stamp, item.setup);
  lines_ += item.lines;
  items_.push_back(std::move(item));
}

void WaitingLines::MarkLost(const Stamp& stamp, const Mark& setup) {
  if (lost_ > 0) PushLostMark(stamp, setup);
}

void WaitingLines::PushLostMark(const Stamp& stamp, const Mark& setup) {
  Mark lost = setup;
  lost.kind = MarkKind::kLost;
  lost.lost = lost_;
  lost_ = 0;
  ++lines_;
  items_.push_back({stamp, lost, MarkLine(stamp.time, lost), 1, true});
}

int64_t WaitingLines::Unwritten() const {
  // A waiting kLost mark takes one line in the queue but stands for the lines it reports.
  int64_t lines = lost_;
  for (const Waiting& item : items_)
    lines += item.isMark && item.setup.kind == MarkKind::kLost ? item.setup.lost : item.lines;
  return lines;
}

void WaitingLines::PopFront() {
  lines_ -= items_.front().lines;
  items_.pop_front();
}

void WaitingLines::Clear() {
  items_.clear();
  lines_ = 0;
  lost_ = 0;
}

std::string DayHeads::Before(const Waiting& item) const {
  auto mark = [&](MarkKind kind) {
    Mark head = item.setup;
    head.kind = kind;
    head.lost = 0;
    return MarkLine(item.stamp.time, head);
  };
  if (!wrote_) {
    // Nothing to say yet for a nickname alone.
    if (item.text.empty()) return {};
    return mark(MarkKind::kStart);
  }
  if (!SameDay(item.stamp, last_)) return mark(MarkKind::kNewDay);
  if (!item.isMark && item.setup.nick != nick_) return mark(MarkKind::kNick);
  return {};
}

void DayHeads::Written(const Waiting& item) {
  if (!wrote_ && item.text.empty()) return;
  wrote_ = true;
  last_ = item.stamp;
  nick_ = item.setup.nick;
}

DayRun NextRun(const WaitingLines& waiting, const DayHeads& heads) {
  // The run works on a copy of `heads`; the caller's stay as they were until the text is written.
  DayRun run{waiting.Empty() ? Stamp{} : waiting.begin()->stamp, {}, 0, heads};
  for (const Waiting& item : waiting) {
    if (!SameDay(item.stamp, run.day)) break;
    run.text += run.heads.Before(item);
    run.text += item.text;
    run.heads.Written(item);
    ++run.items;
  }
  return run;
}

}  // namespace zandor::journal
