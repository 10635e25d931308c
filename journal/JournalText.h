#pragma once

// The match journal as text: every line that the feed watcher hands to the
// catch table, with the local time, and marked lines where a count begins or
// the statistics go on or off. One file a day, UTF-8 with a byte order mark,
// lines ended by CR LF:
//
//   # 20:14:03<TAB>Запуск<TAB>MK<TAB><TAB>Крючок
//   # 20:14:03<TAB>Статистика включена<TAB>MK<TAB><TAB>Крючок
//   20:14:05<TAB>Крючок поймал Карпа 4,7 кг
//   # 20:20:41<TAB>Очистить<TAB>KB<TAB>Карпа<TAB>Крючок
//
// A catch line begins with its time, a mark with "# "; a mark names the
// mode, the fish (in "KB"), and the nickname as they stood. Replaying from a
// mark through the catch table gives the standings the program had: "Запуск",
// "Очистить" and "Режим" empty the table as the program did, switching the
// statistics on or off does not. A count goes on across:
//   "Новый день"       the first line of a day's file while a count runs on
//                      past midnight, so that the file alone replays in the
//                      right mode, fish and nickname;
//   "Смена копии"      another copy of Zandor took the journal over when the
//                      copy writing it ended (written by earlier versions,
//                      whose copies shared one file; still read);
//   "Смена ника"       the nickname was changed;
//   "Потеряны строки"  lines that could not be written and no longer fitted
//                      the waiting store; a sixth field says how many.
//
// The feed's lines are other programs' window texts and may hold anything, so
// every text field is escaped to keep a line one line of known fields: a
// backslash is written as two backslashes, a tab as the two characters \t, a
// CR as \r and a LF as \n; nothing else changes. Reading undoes exactly that,
// and takes a raw tab inside a field, a raw CR or an unknown escape for a
// damaged line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/CatchTable.h"

namespace zandor::journal {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct LocalTime {
  int hour = 0, minute = 0, second = 0;
};

enum class MarkKind { kStart, kStatsOn, kStatsOff, kClear, kMode, kNewDay, kTakeOver, kNick, kLost };

struct Mark {
  MarkKind kind = MarkKind::kStart;
  std::string mode;  // "MK", "MB", "KB"
  std::string fish;  // code page 1251; empty unless the mode filters by fish
  std::string nick;  // code page 1251
  int64_t lost = 0;  // for "Потеряны строки"
};

// "20:14:03", as a line begins.
std::string TimeText(LocalTime time);

// One line of the file, UTF-8, with its CR LF. `feedLine` is code page 1251.
std::string CatchLine(LocalTime time, std::string_view feedLine);
std::string MarkLine(LocalTime time, const Mark& mark);

// The copies of Zandor that may journal into one folder at once, each into
// files of its own: copy 1 (the first to take "Zandor.lock") writes
// "2026-12-17.txt", copy N "2026-12-17.N.txt".
inline constexpr int kMaxCopies = 9;

// The day's file name: "2026-12-17.txt", or "2026-12-17.2.txt" for copy 2.
std::string DayFileName(int year, int month, int day, int copy = 1);

// A journal file's day and copy, from its name.
struct DayFile {
  int year = 0, month = 0, day = 0;
  int copy = 1;
  friend bool operator==(const DayFile&, const DayFile&) = default;
};
// Only names DayFileName makes are days: "2026-12-17-PC.txt" (a sync tool's
// conflict copy) or "notes.txt" are not. Nothing for any other name.
std::optional<DayFile> DayFileOf(std::string_view name);

// The mark's kind as the file writes it ("Запуск", ...), code page 1251.
std::string_view MarkKindText(MarkKind kind);

// True for the marks at which the program empties the table and begins
// counting afresh: "Запуск", "Очистить", "Режим".
bool BeginsCount(MarkKind kind);

// One well-formed line of a journal: a mark, or else a catch line's feed
// line (code page 1251, unescaped).
struct Entry {
  int32_t file = 0;        // which of the files replayed in a row, 0 up
  int32_t lineNumber = 0;  // in the file, 1 up
  LocalTime time;
  std::optional<Mark> mark;
  std::string feedLine;
};

// A line that is neither, and why (UTF-8).
struct Malformed {
  int32_t file = 0;
  int32_t lineNumber = 0;
  std::string reason;
};

struct ParsedJournal {
  std::vector<Entry> entries;
  std::vector<Malformed> malformed;
};

// Reads a journal's text: UTF-8, with or without its byte order mark, lines
// ended by CR LF or by LF alone. A malformed line is reported and passed over.
// JournalStream.h reads it in pieces.
ParsedJournal ParseJournal(std::string_view text);
// Several days' files, oldest first, read as one: each entry and malformed
// line says which file it is from.
ParsedJournal ParseJournals(const std::vector<std::string_view>& texts);

// The number of marks among the entries, for choosing one by its number.
int32_t MarkCount(const std::vector<Entry>& entries);

// A catch line whose weight was no number, passed over as the program does.
struct Skipped {
  int32_t file = 0;
  int32_t lineNumber = 0;
  std::string message;  // the conversion error's text, code page 1251
};

struct Replay {
  CatchTable table;
  Mark setup;                // the mode, fish and nick the table stands in at the end
  int32_t startFile = 0;     // the file of the mark replayed from
  int32_t startLine = 0;     // the line of the mark replayed from; 0: the file's start
  bool modeAssumed = false;  // no mark at all: "MK" and no nickname were assumed
  int32_t catchLines = 0;    // catch lines handed to the table, skipped ones included
  int64_t lostLines = 0;     // "Потеряны строки" on the way
  std::vector<Skipped> skipped;
  int64_t malformedLines = 0;  // on the way, when replayed as read (JournalStream.h); entries hold none
};

// Where a replay from a chosen mark ends: at the end of the entries, or where
// the next count begins (the standings that count ended with).
enum class ReplayEnd { kEntriesEnd, kCountEnd };

// Replays the entries through a catch table. Without `markNumber`, from the
// last mark that begins a count; with it, from that mark (1 up, any kind).
// Without a mark that begins a count, from the file's start, set up as its
// first mark says (nothing but a count's beginning changes the mode, so it
// stood so from the start) or, with no mark at all, as the program starts:
// "MK", no nickname. Nothing when `markNumber` names no mark.
//
// A mark that carries a count on ("Новый день", "Смена копии", "Смена ника")
// follows the nickname; should its mode or fish differ from the count's, the
// table cannot go on and a count begins there. Several days' files replay in
// a row as their entries one after the other (`Entry::file` tells them apart).
std::optional<Replay> ReplayJournal(const std::vector<Entry>& entries,
                                    std::optional<int32_t> markNumber = std::nullopt,
                                    ReplayEnd end = ReplayEnd::kEntriesEnd);

}  // namespace zandor::journal
