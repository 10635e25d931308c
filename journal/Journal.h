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
// Copies of Zandor in one folder each write files of their own
// (JournalWriter.h): none waits for another or drops a line for it.
//
// The writer posts kWmJournalState to the main window whenever what it can
// say changes (wParam: a JournalState, lParam: the lines waiting), for the
// status line: no box over the game.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "journal/JournalQueue.h"
#include "journal/JournalText.h"

namespace zandor {

inline constexpr UINT kWmJournalState = WM_APP + 2;

// kOwnFiles: another copy writes the day's first file, this one writes copy
// N's ("2026-12-17.N.txt"); lParam: N.
enum class JournalState : WPARAM { kWriting, kWaiting, kOwnFiles };

// The journal's clock and disk. The player's program keeps the local time
// and the disk as it is; a test or a benchmark asks for other ones on the
// command line (app/StartOptions.h).
struct JournalOptions {
  // Where the clock starts; it runs on from there. Nothing: the local time.
  std::optional<journal::Stamp> clockFrom;
  // A slow disk: how long each write, and each claim of a copy's lock,
  // takes at least.
  uint32_t diskDelayMs = 0;
};

// At the program's start, before anything is handed over; without it the
// journal keeps the local time and the disk as it is.
void JournalStart(const JournalOptions& options);

// The window the writer posts kWmJournalState to: the main window, told
// before it hands anything over.
void JournalTellStateTo(HWND window);

// `setup` (a kStart mark) is the count's mode, fish and nickname as they
// stand now: the writer marks a start or a new nickname with it.
//
// A line that the feed watcher handed to the catch table (code page 1251).
void JournalCatch(std::string_view feedLine, const journal::Mark& setup);
// Where a count begins or the statistics go on or off.
void JournalMark(journal::MarkKind kind, journal::Mark setup);
// The player has done with the nickname: marked if it changed since the last
// line written.
void JournalNick(const journal::Mark& setup);

// At the end: the writer makes its last attempt and stops. The thread to
// wait for (the caller keeps its messages flowing meanwhile), or null when
// nothing was ever handed over.
HANDLE JournalStop();
// The lines not written yet, 0 when everything is on disk.
int64_t JournalWaiting();
// Another attempt on the calling thread once the writer has stopped; the
// lines still not written.
int64_t JournalRetry();
// At the session's end, once the writer has stopped: what it could not write
// is noted for the next start, which marks it lost in its day's file. The
// lines noted.
int64_t JournalNoteLost();

}  // namespace zandor
