#pragma once

#include <optional>

namespace zandor {

// The pixels in which the game window measured its design size of 880 wide:
// its 96-DPI design pixels (a DPI-unaware game that Windows stretches, a game
// that scales itself), the screen's physical pixels (a DPI-aware game that
// does not scale, and any DPI-unaware game under Wine, which does not
// stretch), or the system DPI's pixels (a system-aware game that does not
// scale, on a monitor whose scale is not the system's: Windows stretches it
// by the monitor's DPI over the system's). Its feed and click target are
// pointed into in the same pixels.
enum class GameView { kDesign, kPhysical, kSystem };

// The order in which they are asked; where the display scale is one, all
// agree and the first answers. The system's view comes last: it differs from
// the design one only where the system's own scale is not 100 %.
inline constexpr GameView kGameViews[] = {GameView::kDesign, GameView::kPhysical, GameView::kSystem};

// The game window's outer size: 880 x 721..744.
constexpr bool IsGameSize(int width, int height) { return width == 880 && height >= 721 && height <= 744; }

// The first view in which `measure(view)` (an outer size: .width, .height)
// is the game's; nothing when none is.
template <typename Measure>
std::optional<GameView> GameViewBySize(Measure measure) {
  for (const GameView view : kGameViews) {
    const auto size = measure(view);
    if (IsGameSize(size.width, size.height)) return view;
  }
  return std::nullopt;
}

}  // namespace zandor
