#pragma once

// The test that tells the game's window from all others, shared by the
// locator and the input-hook library.

#include <windows.h>

namespace zandor {

// Visible, of a class whose name contains the Windows Forms class text, and
// 880 x 721..744 outside in 96-DPI pixels, at any display scale.
bool IsGameWindow(HWND w);

}  // namespace zandor
