#pragma once

// The click macros: on the input-hook library's notification a point of the
// game's click target is recorded into key.ini, per game window title, or a
// stored point is clicked by posting a left button down and up to the game.

#include <windows.h>

#include <cstdint>
#include <string>

#include "ClickPoint.h"

namespace zandor {

// The main window's timer of the replays: its WM_TIMER calls ReplayTimer.
inline constexpr uintptr_t kReplayTimer = 3;

// A notification of the input-hook library (tapline/HookMessages.h): records
// the screen position in lParam, or replays the slot in lParam 100 ms later.
void RunClickMacro(WPARAM wParam, LPARAM lParam);
// Clicks the replay that is due.
void ReplayTimer();

// The point of a slot (1 to 3) under a game window title. Writing throws
// EIniFileException when refused; any other slot writes nothing.
void WriteClickPoint(int32_t x, int32_t y, int32_t slot, const std::string& section);
// A missing key or a value that is no integer leaves x or y as it was. True
// when the slot exists and both keys held an integer.
bool ReadClickPoint(int32_t& x, int32_t& y, int32_t slot, const std::string& section);

void ReplayClick(int32_t slot);

}  // namespace zandor
