#pragma once

// The pixels of a window exactly as the screen shows them.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "screenshot/JpegWriter.h"
#include "win/UniqueHandle.h"

namespace zandor {

// A capture as the screen copy left it: a 32-bit top-down bitmap, which the
// JPEG writer reads as it is, so that neither the capture nor the saving
// copies the pixels again.
class ScreenPixels {
 public:
  ScreenPixels(win::UniqueBitmap bitmap, const void* bits, int width, int height)
      : bitmap_(std::move(bitmap)),
        bits_(static_cast<const std::uint8_t*>(bits)),
        width_(width),
        height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelView View() const {
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    return {width_, height_, stride, {bits_, stride * static_cast<std::size_t>(height_)}, PixelFormat::kBgrx};
  }

 private:
  win::UniqueBitmap bitmap_;
  const std::uint8_t* bits_;  // B, G, R, unused per pixel; owned by bitmap_
  int width_, height_;
};

// What the user sees of the window, in physical screen pixels: the visible
// frame where the window manager reports it, else the window rectangle.
// Nothing when neither can be read, or when nothing of it is on the screen:
// minimised, empty or off every monitor.
std::optional<RECT> VisibleRect(HWND window);

// The foreground window's rectangle copied from the screen pixel for pixel,
// so whatever covers the window is in the picture. Nothing when there is no
// foreground window or no rectangle to copy.
std::optional<ScreenPixels> CaptureForegroundWindow();

}  // namespace zandor
