#pragma once

// The match journal on disk: the day's file in the folder "Журнал" beside
// the executable (JournalText.h has the format).
//
// The interface thread only hands text over; a thread of the journal's own
// opens, appends and closes, so a slow or busy disk never holds up the
// feed's reads, and a crash loses nothing written. A write the system
// refuses (a spreadsheet program holding the file, a backup client for a
// moment) loses nothing either: the text waits, in order, and goes out with
// the next write that succeeds (JournalQueue.h has the bound).
//
// One copy of Zandor per folder writes: the first holds "Журнал\Zandor.lock"
// open for as long as it runs. Another copy hands its text over all the same
// and writes nothing while the lock is held; its next catch after the first
// copy ends takes the journal over. The lock file tells it when the first
// copy stopped reading the feed, so each catch is written once: by the copy
// that was reading when it came, or else by the one taking over.
//
// The writer posts kWmJournalState to the main window whenever what it can
// say changes (wParam: a JournalState, lParam: the lines waiting), for the
// status line: no box over the game.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "journal/JournalText.h"

namespace zandor {

inline constexpr UINT kWmJournalState = WM_APP + 2;

enum class JournalState : WPARAM { kWriting, kWaiting, kOtherCopy };

// A line that the feed watcher handed to the catch table (code page 1251).
void JournalCatch(std::string_view feedLine);
// Where a count begins or the statistics go on or off: the catch table's mode
// and filter and the nickname as they stand now.
void JournalMark(journal::MarkKind kind);
// The player has done with the nickname: marked if it changed since the last
// line written.
void JournalNick();

// At the end: the writer's last attempt, waited for. The lines still not
// written, 0 when everything is on disk (or another copy writes).
int64_t JournalFinish();
// Another attempt after JournalFinish, on the calling thread; the lines still
// not written.
int64_t JournalRetry();

}  // namespace zandor
