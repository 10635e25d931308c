/*
 * Tells the game's window by class name and visibility, then measures its outer size under one DPI
 * awareness after another until one gives the game's size.
 */
#include "GameWindow.h"

#include <cstring>

namespace zandor {
namespace {

constexpr char kGameClassPart[] = "WindowsForms10.Window.8.app";
constexpr int kTextBuffer = 256;

struct OuterSize {
  int width = 0, height = 0;
};

OuterSize OuterSizeIn(HWND w, GameView view) {
  // Stays 0 x 0 if GetWindowRect fails, which is not the game's size.
  RECT r{};
  // Has to stand before the measurement, whose result depends on the thread's awareness.
  const GameViewScope scope(view);
  GetWindowRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

DPI_AWARENESS_CONTEXT AwarenessOf(GameView view) {
  switch (view) {
    case GameView::kDesign: return DPI_AWARENESS_CONTEXT_UNAWARE;
    case GameView::kSystem: return DPI_AWARENESS_CONTEXT_SYSTEM_AWARE;
    case GameView::kPhysical: break;
  }
  return DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
}

}  // namespace

GameViewScope::GameViewScope(GameView view) noexcept : awareness_(AwarenessOf(view)) {}

std::optional<GameView> GameViewOf(HWND w) {
  char className[kTextBuffer] = {};
  GetClassNameA(w, className, kTextBuffer);
  if (!std::strstr(className, kGameClassPart) || !IsWindowVisible(w)) return std::nullopt;
  return GameViewBySize([w](GameView view) { return OuterSizeIn(w, view); });
}

}  // namespace zandor
