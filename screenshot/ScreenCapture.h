#pragma once

// The pixels of a window exactly as the screen shows them.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "screenshot/JpegWriter.h"

namespace zandor {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, R, G, B

  RgbView View() const { return {width, height, static_cast<std::size_t>(width) * 3, pixels}; }
};

// What the user sees of the window, in physical screen pixels: the visible
// frame where the window manager reports it, else the window rectangle.
// Nothing when neither can be read or the rectangle is empty.
std::optional<RECT> VisibleRect(HWND window);

// The foreground window's rectangle copied from the screen pixel for pixel,
// so whatever covers the window is in the picture. Nothing when there is no
// foreground window or no rectangle to copy.
std::optional<RgbImage> CaptureForegroundWindow();

}  // namespace zandor
