#pragma once

// A 1920 x 1080 picture with what a screenshot of the game holds: flat
// areas, small text-like strokes, a gradient and a patch of photo-like
// noise. The JPEG and capture benchmarks encode and show the same pixels.

#include <cstdint>
#include <vector>

namespace zandor::bench {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// R, G, B, rows top to bottom.
inline std::vector<std::uint8_t> ScreenPattern(int width = kScreenWidth, int height = kScreenHeight) {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  auto put = [&](int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p =
        &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (y < 100) {
        put(x, y, 20, 36, 52);  // the feed panel
      } else if (x < width / 3 && y > height / 2) {
        put(x, y, 40 + y * 150 / height, 90 + x * 100 / width, 160);  // a gradient
      } else {
        put(x, y, 206, 230, 242);  // water
      }
    }
  }
  // Photo-like noise: smooth rows with grain.
  for (int y = 300; y < 600; ++y) {
    for (int x = 1200; x < 1700; ++x) {
      const int grain = static_cast<int>(next() >> 27);
      put(x, y, 60 + (x - 1200) / 4 + grain, 120 + (y - 300) / 5 + grain, 80 + grain);
    }
  }
  // Lines of text: strokes one or two pixels wide in words of three to nine
  // letters, in the feed and in a few windows' worth of the picture.
  for (int line = 0; line < 60; ++line) {
    const int top = line < 4 ? 10 + line * 20 : 130 + (line - 4) * 16;
    const bool light = line < 4;
    int x = 8 + static_cast<int>(next() % 40);
    const int end = 300 + static_cast<int>(next() % 900);
    while (x < end) {
      const int letters = 3 + static_cast<int>(next() % 7);
      for (int l = 0; l < letters; ++l, x += 7) {
        for (int s = 0; s < 4; ++s) {
          const int sx = x + static_cast<int>(next() % 6), sy = top + static_cast<int>(next() % 11);
          const int length = 2 + static_cast<int>(next() % 5);
          const bool vertical = next() & 1;
          for (int i = 0; i < length; ++i) {
            if (light) {
              put(vertical ? sx : sx + i, vertical ? sy + i : sy, 226, 228, 210);
            } else {
              put(vertical ? sx : sx + i, vertical ? sy + i : sy, 30, 50, 70);
            }
          }
        }
      }
      x += 5;
    }
  }
  return rgb;
}

}  // namespace zandor::bench
