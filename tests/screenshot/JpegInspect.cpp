/*
 * Looks at a JPEG in two independent ways. ReadMarkers walks the segments by hand, without
 * libjpeg, and collects frame facts and quantization tables up to the first scan; StandardTables
 * computes the tables to compare them with. Decode runs the whole stream through libjpeg into
 * packed RGB. Both paths report bad input as std::runtime_error through Fail.
 */
#include "tests/screenshot/JpegInspect.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace zandor::jpegtest {
namespace {

// The example tables of the JPEG standard (Annex K), row by row.
constexpr std::array<int, 64> kLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,  //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,  //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Where the k-th value of a table in the file sits in the 8 x 8 block.
constexpr std::array<int, 64> kZigzag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

QuantTable Scaled(const std::array<int, 64>& table, int quality) {
  // libjpeg's curve: below 50 the scale grows as 5000 / q, above it falls
  // linearly to nothing at 100.
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  QuantTable result{};
  for (int k = 0; k < 64; ++k) {
    // Adding 50 rounds to the nearest. At quality 72 the scale is 56, so k = 2 takes entry 8 of
    // the table, 12, and gives (12 * 56 + 50) / 100 = 7. At quality 100 each value comes to 0 and
    // is raised to 1, as a divisor may not be zero.
    const int value = (table[static_cast<size_t>(kZigzag[static_cast<size_t>(k)])] * scale + 50) / 100;
    result[static_cast<size_t>(k)] = static_cast<std::uint16_t>(std::clamp(value, 1, 255));
  }
  return result;
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The cast to unsigned keeps bytes from 0x80 up from turning negative where char is signed, which
// would break the marker comparisons and the shift in Word.
int Byte(std::string_view file, size_t at) {
  if (at >= file.size()) Fail("the JPEG stream ends early");
  return static_cast<unsigned char>(file[at]);
}

int Word(std::string_view file, size_t at) { return Byte(file, at) << 8 | Byte(file, at + 1); }

// One DQT segment may hold several tables back to back. Each starts with a byte whose high half
// tells 16-bit values from 8-bit ones and whose low half is the table's number.
void ReadTables(std::string_view segment, std::vector<QuantTable>& tables) {
  size_t at = 0;
  while (at < segment.size()) {
    const int precision = Byte(segment, at) >> 4;
    const size_t number = static_cast<size_t>(Byte(segment, at) & 15);
    ++at;
    QuantTable table{};
    for (auto& value : table) {
      value = static_cast<std::uint16_t>(precision ? Word(segment, at) : Byte(segment, at));
      at += precision ? 2 : 1;
    }
    // Tables may come in any order; a number skipped so far stays all zeros, and a repeated one
    // replaces the earlier table.
    if (tables.size() <= number) tables.resize(number + 1);
    tables[number] = table;
  }
}

struct DecodeError {
  jpeg_error_mgr manager;  // first: libjpeg's pointer to it is ours too
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns. The text is formatted before the jump, while the
// failing state is still intact.
[[noreturn]] void DecodeErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<DecodeError*>(cinfo->err);
  cinfo->err->format_message(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Plain C state only between setjmp and the library calls.
bool DecodeInto(std::string_view file, Decoded& out, DecodeError& error) {
  jpeg_decompress_struct cinfo{};
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = DecodeErrorExit;
  // Set before the first library call that can fail. An error lands here a second time with a
  // nonzero value, and the decompressor is released on this path too.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Must follow jpeg_read_header, which fills in the defaults, and precede jpeg_start_decompress,
  // which acts on them.
  cinfo.out_color_space = JCS_RGB;
  // Each chroma sample stays within its own 2 x 2 pixels: a picture's flat
  // areas then decode flat up to their edges.
  cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row =
        out.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(out.width) * 3;
    // Advances output_scanline, which both ends the loop and picks the next row's place.
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Markers ReadMarkers(std::string_view file) {
  if (Word(file, 0) != 0xFFD8) Fail("no SOI marker");
  Markers markers;
  size_t at = 2;
  bool first = true;
  for (;;) {
    if (Byte(file, at) != 0xFF) Fail("no marker at byte " + std::to_string(at));
    const int marker = Byte(file, at + 1);
    const size_t length = static_cast<size_t>(Word(file, at + 2));
    if (at + 2 + length > file.size()) Fail("a segment runs past the end");
    // The length counts its own two bytes but not the marker's. With at = 2 and length 16, the
    // body is the 14 bytes from 6 and the next marker is at 20.
    const std::string_view body = file.substr(at + 4, length - 2);
    // The explicit 5 keeps the closing zero byte in the comparison.
    if (marker == 0xE0 && first && body.substr(0, 5) == std::string_view("JFIF\0", 5)) markers.jfif = true;
    if (marker == 0xDB) ReadTables(body, markers.quantTables);
    if (marker == 0xC0 || marker == 0xC2) {
      markers.baseline = marker == 0xC0;
      markers.progressive = marker == 0xC2;
      markers.precision = Byte(body, 0);
      markers.height = Word(body, 1);
      markers.width = Word(body, 3);
      markers.components = Byte(body, 5);
    }
    if (marker == 0xDA) return markers;  // the first scan: all tables are known
    first = false;
    at += 2 + length;
  }
}

std::vector<QuantTable> StandardTables(int quality) {
  return {Scaled(kLuminance, quality), Scaled(kChrominance, quality)};
}

Rgb Decoded::At(int x, int y) const {
  // Rows are packed without padding: in a picture 16 wide, (2, 1) starts at (16 + 2) * 3 = 54. The
  // caller keeps x and y inside the picture.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

Decoded Decode(std::string_view file) {
  Decoded decoded;
  DecodeError error{};
  // Thrown only after DecodeInto has returned, so no exception passes through libjpeg's C frames.
  if (!DecodeInto(file, decoded, error)) Fail(error.message);
  return decoded;
}

int Distance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace zandor::jpegtest
