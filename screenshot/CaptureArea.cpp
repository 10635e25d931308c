/*
 * Intersects two rectangles axis by axis; the strict comparisons turn down empty windows and mere
 * edge contact.
 */
#include "CaptureArea.h"

#include <algorithm>

namespace zandor {

bool ShowsOnScreen(const ScreenArea& window, const ScreenArea& screen) {
  return std::max(window.left, screen.left) < std::min(window.right, screen.right) &&
         std::max(window.top, screen.top) < std::min(window.bottom, screen.bottom);
}

}  // namespace zandor
