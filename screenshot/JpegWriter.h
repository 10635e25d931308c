#pragma once

// Screenshots as JPEG files: pixels in, a baseline JFIF file out. Nothing
// here knows of windows, so it is built and tested natively too.

#include <cstddef>
#include <cstdint>
#include <span>

#include "screenshot/SystemPath.h"

namespace zandor {

inline constexpr int kScreenshotQuality = 72;

// The bytes of one pixel.
enum class PixelFormat {
  kRgb,   // R, G, B
  kBgrx,  // B, G, R, unused: a 32-bit bitmap as the screen copy leaves it
};

constexpr std::size_t BytesPerPixel(PixelFormat format) { return format == PixelFormat::kRgb ? 3 : 4; }

// Rows top to bottom, `stride` bytes apart.
struct PixelView {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  std::span<const std::uint8_t> pixels;
  PixelFormat format = PixelFormat::kRgb;

  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * stride; }
};

// Writes `image` to `path` at quality 72 with libjpeg's defaults, baseline,
// three components whatever the pixel format: the encoder reads 32-bit
// pixels as they are, and the file has the same bytes as for the same
// pixels in RGB. The file is written beside `path` under another name and
// takes its place only when complete: on any failure the old file stays as
// it was and no partial file is left. Throws std::runtime_error with a UTF-8
// message (libjpeg's own for an encoding error).
void WriteJpeg(const PixelView& image, const SystemPath& path);

}  // namespace zandor
