#pragma once

// The match journal on disk: the day's file in the folder "Журнал" beside
// the executable (JournalText.h has the format). Each write opens, appends
// and closes, so a crash loses nothing written.
//
// A write that fails is dropped and the count goes on. The first failure of
// the process posts kWmJournalFailed to the main window (wParam: the system's
// error code), which says so in its status line: no box over the game.

#include <windows.h>

#include <string_view>

#include "journal/JournalText.h"

namespace zandor {

inline constexpr UINT kWmJournalFailed = WM_APP + 2;

// A line that the feed watcher handed to the catch table (code page 1251).
void JournalCatch(std::string_view feedLine);
// Where a count begins or the statistics go on or off: the catch table's mode
// and filter and the nickname as they stand now.
void JournalMark(journal::MarkKind kind);

}  // namespace zandor
