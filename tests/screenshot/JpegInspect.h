#pragma once

// What the screenshot tests read back from a JPEG file: its markers, its
// quantization tables, and its pixels decoded by libjpeg.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zandor::jpegtest {

using QuantTable = std::array<std::uint16_t, 64>;  // in the file's zigzag order

struct Markers {
  bool jfif = false;         // APP0 "JFIF" right after SOI
  bool baseline = false;     // frame SOF0
  bool progressive = false;  // frame SOF2
  int components = 0;
  int width = 0;
  int height = 0;
  int precision = 0;                    // bits per sample
  std::vector<QuantTable> quantTables;  // by table number
};

// Reads the markers from SOI to the first scan. Throws std::runtime_error
// when the bytes are not a JPEG stream.
Markers ReadMarkers(std::string_view file);

// The tables libjpeg makes for `quality` with baseline forced: the example
// tables of the JPEG standard (luminance, chrominance), scaled.
std::vector<QuantTable> StandardTables(int quality);

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // R, G, B, rows top to bottom

  Rgb At(int x, int y) const;
};

// Decodes with libjpeg; throws std::runtime_error with its message.
Decoded Decode(std::string_view file);

// The largest difference of one channel between two colours.
int Distance(const Rgb& a, const Rgb& b);

}  // namespace zandor::jpegtest
