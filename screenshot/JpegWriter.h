#pragma once

// Screenshots as JPEG files: plain RGB pixels in, a baseline JFIF file out.
// Nothing here knows of windows, so it is built and tested natively too.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace zandor {

inline constexpr int kScreenshotQuality = 72;

// Rows top to bottom, three bytes (R, G, B) per pixel, `stride` bytes apart.
struct RgbView {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  std::span<const std::uint8_t> pixels;

  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * stride; }
};

// Writes `image` to `path` at quality 72 with libjpeg's defaults, baseline.
// The file is written beside `path` under another name and takes its place
// only when complete: on any failure the old file stays as it was and no
// partial file is left. Throws std::runtime_error with a UTF-8 message
// (libjpeg's own for an encoding error).
void WriteJpeg(const RgbView& image, const std::filesystem::path& path);

}  // namespace zandor
