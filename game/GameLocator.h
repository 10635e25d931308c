#pragma once

// Finding the game's window among the top-level windows, asked afresh on
// every call, and reading its windows' texts.

#include <windows.h>

#include <string>

#include "GameView.h"

namespace zandor {

struct FoundGame {
  HWND window = nullptr;
  GameView view = GameView::kDesign;  // in which pixels to point into it
};

// The game window: the first window from the top of the Z order whose class
// name contains the Windows Forms class text, that is visible, and whose
// outer size is 880 x 721..744 in its design or in physical pixels, at any
// display scale (GameWindow.h). A null window when there is none.
// The search runs from `top` (any top-level window: the top of its order)
// down.
FoundGame FindGame(HWND top);

// At most 255 characters of a window's text, in code page 1251; empty for 0.
// Read wide and converted, so the text is the same whatever the system's
// ANSI code page is.
std::string ReadWindowText(HWND hwnd);

}  // namespace zandor
