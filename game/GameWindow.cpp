#include "GameWindow.h"

#include <cstring>

namespace zandor {
namespace {

constexpr char kGameClassPart[] = "WindowsForms10.Window.8.app";
constexpr int kGameWidth = 880;
constexpr int kGameMinHeight = 721;
constexpr int kGameMaxHeight = 744;
constexpr int kTextBuffer = 256;

bool HasTheGameSize(HWND w, GameView view) {
  RECT r{};
  {
    const GameViewScope scope(view);
    GetWindowRect(w, &r);
  }
  const int height = r.bottom - r.top;
  return r.right - r.left == kGameWidth && height >= kGameMinHeight && height <= kGameMaxHeight;
}

}  // namespace

GameViewScope::GameViewScope(GameView view) noexcept
    : awareness_(view == GameView::kDesign ? DPI_AWARENESS_CONTEXT_UNAWARE
                                           : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) {}

std::optional<GameView> GameViewOf(HWND w) {
  char className[kTextBuffer] = {};
  GetClassNameA(w, className, kTextBuffer);
  if (!std::strstr(className, kGameClassPart) || !IsWindowVisible(w)) return std::nullopt;
  // At 100 % both views agree and the first one answers.
  for (GameView view : {GameView::kDesign, GameView::kPhysical}) {
    if (HasTheGameSize(w, view)) return view;
  }
  return std::nullopt;
}

}  // namespace zandor
