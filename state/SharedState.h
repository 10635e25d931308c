#pragma once

// The program's shared state, one of each for the life of the process. It
// sits below the features that read it; each says who writes it.

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "state/FeedTexts.h"

namespace zandor {

class CatchTable;

// The main window; set by its creation. The game search starts from it.
extern HWND MainWnd;
// Code page 1251, kept equal to EdVashNick's text by the main window.
extern std::string Nick;
// Made by the main window's creation, freed by its close.
extern std::unique_ptr<CatchTable> FishTable;
// Switched by the main window; the feed timer runs exactly while it holds.
extern bool StatsShown;
// Written by LocateFeedLines and by the click macros.
extern HWND GameWnd;
// Written only by LocateFeedLines; index 0 the top line.
extern std::array<HWND, 4> FeedLineWnds;
// Read by the feed watcher in the current tick.
extern FeedTexts FeedLines;
// Written by the feed watcher at a change; the overlay's clear empties [0].
extern RememberedTexts PrevLines;
// Written by the recording of a click point.
extern HWND ClickPanelWnd;
// Set by the screenshot while a capture is under way; a replay waits it out.
extern bool ScreenshotBusy;

}  // namespace zandor
