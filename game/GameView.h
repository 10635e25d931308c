#pragma once

namespace zandor {

// The pixels in which the game window measured its design size of 880 wide:
// its 96-DPI design pixels (a DPI-unaware game that Windows stretches, a game
// that scales itself), or the screen's physical pixels (a DPI-aware game that
// does not scale, and any DPI-unaware game under Wine, which does not stretch).
// Its feed and click target are pointed into in the same pixels.
enum class GameView { kDesign, kPhysical };

}  // namespace zandor
