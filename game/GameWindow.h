#pragma once

// The test that tells the game's window from all others, shared by the
// locator and the input-hook library.

#include <windows.h>

#include <optional>

#include "GameView.h"
#include "game/ThreadDpiAwarenessScope.h"

namespace zandor {

// Visible, of a class whose name contains the Windows Forms class text, and
// 880 x 721..744 outside in its design pixels (asked first), in physical
// pixels or in the system DPI's: in which of them it measured so
// (GameView.h). Nothing for any other window.
std::optional<GameView> GameViewOf(HWND w);

inline bool IsGameWindow(HWND w) { return GameViewOf(w).has_value(); }

// For its lifetime the calling thread sees other windows in `view`.
class GameViewScope {
 public:
  explicit GameViewScope(GameView view) noexcept;

 private:
  ThreadDpiAwarenessScope awareness_;
};

}  // namespace zandor
