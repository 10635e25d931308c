// The screenshot's JPEG writer: what it writes, and what a failure leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "screenshot/JpegWriter.h"
#include "tests/screenshot/JpegInspect.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

namespace zandor {
namespace {

namespace fs = std::filesystem;
using jpegtest::Rgb;

// An image in blocks of 16 pixels, so that each block is one colour in every
// MCU of a 2 x 2 subsampled JPEG; `stride` may leave padding after each row.
struct TestImage {
  int width, height;
  size_t stride;
  std::vector<std::uint8_t> pixels;

  PixelFormat format = PixelFormat::kRgb;

  PixelView View() const { return {width, height, stride, pixels, format}; }
};

// The simulated game's colours, and a few far apart.
const Rgb kColours[] = {{20, 36, 52},    {206, 230, 242}, {58, 74, 52},
                        {225, 222, 189}, {200, 40, 40},   {0, 0, 0}};

Rgb BlockColour(int x, int y) {
  return kColours[static_cast<size_t>((x / 16 + 2 * (y / 16)) % static_cast<int>(std::size(kColours)))];
}

TestImage Blocks(int width, int height, size_t padding = 0) {
  TestImage image{width, height, static_cast<size_t>(width) * 3 + padding, {}};
  image.pixels.assign(image.stride * static_cast<size_t>(height), 0xA5);  // padding stays garbage
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = BlockColour(x, y);
      std::uint8_t* p =
          image.pixels.data() + static_cast<size_t>(y) * image.stride + static_cast<size_t>(x) * 3;
      p[0] = static_cast<std::uint8_t>(c.r);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.b);
    }
  }
  return image;
}

// Pixels with no two neighbours alike, so that every step of the colour
// conversion shows in the file.
TestImage Noise(int width, int height, size_t padding) {
  TestImage image{width, height, static_cast<size_t>(width) * 3 + padding, {}};
  image.pixels.assign(image.stride * static_cast<size_t>(height), 0xA5);
  std::uint32_t seed = 7;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.stride;
    for (size_t i = 0; i < static_cast<size_t>(width) * 3; ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  return image;
}

// The same pixels as a 32-bit bitmap holds them: B, G, R and a fourth byte
// that means nothing (filled with garbage here), `padding` bytes after each row.
TestImage AsBgrx(const TestImage& rgb, size_t padding) {
  TestImage image{rgb.width, rgb.height, static_cast<size_t>(rgb.width) * 4 + padding, {}, PixelFormat::kBgrx};
  image.pixels.assign(image.stride * static_cast<size_t>(rgb.height), 0x5A);
  for (int y = 0; y < rgb.height; ++y) {
    const std::uint8_t* from = rgb.pixels.data() + static_cast<size_t>(y) * rgb.stride;
    std::uint8_t* to = image.pixels.data() + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < rgb.width; ++x, from += 3, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = static_cast<std::uint8_t>(x * 37 + y);
    }
  }
  return image;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<fs::path> Listing(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class JpegWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test: ctest runs tests side by side, and MinGW's
    // random_device may give each process the same numbers.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zandor-jpeg-") + test->test_suite_name() + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder_ = fs::temp_directory_path() / name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

// --- What is written ---------------------------------------------------------------

struct SizeCase {
  int width, height;
  size_t padding;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << " +" << c.padding;
}

class JpegWriterSizeTest : public JpegWriterTest, public ::testing::WithParamInterface<SizeCase> {};

// Sizes that fill whole MCUs, that do not, a single pixel, and rows with
// padding after them (as a bitmap's rows may have).
INSTANTIATE_TEST_SUITE_P(Sizes, JpegWriterSizeTest,
                         ::testing::Values(SizeCase{1, 1, 0}, SizeCase{17, 9, 0}, SizeCase{640, 480, 0},
                                           SizeCase{881, 731, 0}, SizeCase{97, 33, 5}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.padding ? "Padded" : "");
                         });

TEST_P(JpegWriterSizeTest, WritesBaselineJfifAtQuality72) {
  const SizeCase c = GetParam();
  const fs::path path = folder() / "shot.jpg";
  WriteJpeg(Blocks(c.width, c.height, c.padding).View(), path);

  const std::string file = ReadFile(path);
  const jpegtest::Markers m = jpegtest::ReadMarkers(file);
  EXPECT_TRUE(m.jfif);
  EXPECT_TRUE(m.baseline);
  EXPECT_FALSE(m.progressive);
  EXPECT_EQ(m.precision, 8);
  EXPECT_EQ(m.components, 3);
  EXPECT_EQ(m.width, c.width);
  EXPECT_EQ(m.height, c.height);
  EXPECT_EQ(m.quantTables, jpegtest::StandardTables(72));
}

TEST_P(JpegWriterSizeTest, DecodesToThePixelsGiven) {
  const SizeCase c = GetParam();
  const fs::path path = folder() / "shot.jpg";
  WriteJpeg(Blocks(c.width, c.height, c.padding).View(), path);

  const jpegtest::Decoded decoded = jpegtest::Decode(ReadFile(path));
  ASSERT_EQ(decoded.width, c.width);
  ASSERT_EQ(decoded.height, c.height);
  int worst = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) worst = std::max(worst, Distance(decoded.At(x, y), BlockColour(x, y)));
  }
  // One colour per MCU: only the colour conversion's rounding and the
  // quantization of flat blocks remain.
  EXPECT_LE(worst, 6);
}

// The capture is saved as the screen copy left it, 32 bits a pixel: the file
// is the very one that the same pixels in RGB give.
TEST_P(JpegWriterSizeTest, BgrxGivesTheSameBytesAsRgb) {
  const SizeCase c = GetParam();
  const TestImage rgb = Noise(c.width, c.height, c.padding);
  WriteJpeg(rgb.View(), folder() / "rgb.jpg");
  WriteJpeg(AsBgrx(rgb, c.padding * 4).View(), folder() / "bgrx.jpg");

  const std::string fromRgb = ReadFile(folder() / "rgb.jpg");
  EXPECT_EQ(jpegtest::ReadMarkers(fromRgb).components, 3);
  EXPECT_TRUE(fromRgb == ReadFile(folder() / "bgrx.jpg")) << "the files differ";
}

using JpegQualityTest = JpegWriterTest;

// The example tables of the JPEG standard scaled for quality 72 as libjpeg
// does it: by 200 - 2 * 72 = 56%, (value * 56 + 50) / 100 kept within 1..255.
// In the zigzag order that a DQT segment holds them in, as the file has them.
constexpr jpegtest::QuantTable kLuminance72 = {
    9,  6,  7,  8,  7,  6,  9,  8,  7,  8,  10, 10, 9,  11, 13, 22,  //
    15, 13, 12, 12, 13, 27, 20, 21, 16, 22, 32, 29, 34, 34, 32, 29,  //
    31, 31, 36, 40, 52, 44, 36, 38, 49, 39, 31, 31, 45, 61, 45, 49,  //
    53, 55, 58, 58, 58, 35, 43, 63, 68, 63, 56, 67, 52, 57, 58, 55};
constexpr jpegtest::QuantTable kChrominance72 = {
    10, 10, 10, 13, 12, 13, 26, 15, 15, 26, 55, 37, 31, 37, 55, 55,  //
    55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55,  //
    55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55,  //
    55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55};

TEST_F(JpegQualityTest, TablesAreTheStandardOnesScaledForQuality72) {
  const fs::path path = folder() / "shot.jpg";
  WriteJpeg(Blocks(16, 16).View(), path);
  const std::vector<jpegtest::QuantTable> written = jpegtest::ReadMarkers(ReadFile(path)).quantTables;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], kLuminance72);
  EXPECT_EQ(written[1], kChrominance72);
}

// --- Replacing and failing ------------------------------------------------------------

// The folder the file goes into, below the test's folder: the test's folder
// itself, and one whose path is longer than MAX_PATH (260).
class JpegWriterReplaceTest : public JpegWriterTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Folders, JpegWriterReplaceTest, ::testing::Values(0, 3),
                         [](const auto& info) { return info.param ? "PathLongerThanMaxPath" : "Short"; });

TEST_P(JpegWriterReplaceTest, ReplacesAnExistingFileAndLeavesNothingElse) {
  fs::path into = folder();
  for (int i = 0; i < GetParam(); ++i) into /= std::string(100, static_cast<char>('a' + i));
  fs::create_directories(into);
  const fs::path path = into / fs::path(u8"Улов 3,1 кг.jpg");
  ASSERT_EQ(GetParam() > 0, into.string().size() > 260);
  WriteFile(path, "old picture");
  WriteJpeg(Blocks(32, 32).View(), path);

  EXPECT_EQ(jpegtest::ReadMarkers(ReadFile(path)).width, 32);
  // Nothing else beside it: without it, its folders can go. (MinGW's folder
  // listing stops at MAX_PATH; removing a folder does not.)
  fs::remove(path);
  for (fs::path f = into; f != folder(); f = f.parent_path()) {
    std::error_code error;
    ASSERT_TRUE(fs::remove(f, error)) << error.message();
  }
  EXPECT_TRUE(fs::is_empty(folder()));
}

struct FailureCase {
  const char* name;
  int width;
  const char* target;       // relative to the test's folder
  const char* messagePart;  // of the exception's message
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class JpegWriterFailureTest : public JpegWriterTest, public ::testing::WithParamInterface<FailureCase> {};

INSTANTIATE_TEST_SUITE_P(Failures, JpegWriterFailureTest,
                         ::testing::Values(
                             // libjpeg refuses it while encoding: its own message reaches the user.
                             FailureCase{"TooWideForJpeg", 70000, "old.jpg",
                                         "Maximum supported image dimension is 65500 pixels"},
                             FailureCase{"NoSuchFolder", 16, "missing/shot.jpg", "Cannot create file"},
                             // Written in full, but it cannot take the place of a folder.
                             FailureCase{"TargetIsAFolder", 16, "folder.jpg", "Cannot create file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JpegWriterFailureTest, ThrowsAndLeavesTheFolderAsItWas) {
  const FailureCase c = GetParam();
  WriteFile(folder() / "old.jpg", "old picture");
  fs::create_directory(folder() / "folder.jpg");
  WriteFile(folder() / "folder.jpg" / "inside", "x");
  const std::set<fs::path> before = Listing(folder());

  try {
    WriteJpeg(Blocks(c.width, 1).View(), folder() / c.target);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
  }
  EXPECT_EQ(Listing(folder()), before);
  EXPECT_EQ(ReadFile(folder() / "old.jpg"), "old picture");
  EXPECT_EQ(Listing(folder() / "folder.jpg"), std::set<fs::path>{"inside"});
}

#ifdef _WIN32
// --- What a replaced file keeps (Windows) ----------------------------------------------

constexpr DWORD kShownAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct KeptCase {
  const char* name;
  DWORD attributes;
  bool replaced;
};
void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class JpegWriterKeepsTest : public JpegWriterTest, public ::testing::WithParamInterface<KeptCase> {};

INSTANTIATE_TEST_SUITE_P(Attributes, JpegWriterKeepsTest,
                         ::testing::Values(KeptCase{"Hidden", FILE_ATTRIBUTE_HIDDEN, true},
                                           KeptCase{"HiddenSystem", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
                                           // Not replaced, as Windows refuses it (Wine 8's MoveFileExW does not).
                                           KeptCase{"ReadOnlyHidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(JpegWriterKeepsTest, AttributesOfTheFileReplaced) {
  const KeptCase c = GetParam();
  const fs::path path = folder() / fs::path(u8"Улов.jpg");
  WriteFile(path, "old picture");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
  if (c.replaced) {
    WriteJpeg(Blocks(32, 32).View(), path);
    EXPECT_EQ(jpegtest::ReadMarkers(ReadFile(path)).width, 32);
  } else {
    EXPECT_THROW(WriteJpeg(Blocks(32, 32).View(), path), std::runtime_error);
    EXPECT_EQ(ReadFile(path), "old picture");
  }
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & kShownAttributes, c.attributes);
  EXPECT_EQ(Listing(folder()), std::set<fs::path>{path.filename()});
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A scanner or a sync client holds the file for a moment as the new picture
// is to take its place: the save waits for it.
TEST_F(JpegWriterTest, WaitsForAMomentaryHolderOfTheFile) {
  const fs::path path = folder() / "held.jpg";
  WriteFile(path, "old picture");
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::atomic<bool> done = false, saved = false;
  std::thread writer([&] {
    try {
      WriteJpeg(Blocks(32, 32).View(), path);
      saved = true;
    } catch (const std::runtime_error&) {
    }
    done = true;
  });
  // The holder lets go once the new picture is complete beside it: its
  // temporary file closed, which the writer holds open without sharing until then.
  bool complete = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!complete && !done && std::chrono::steady_clock::now() < end) {
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (entry.path().extension() != ".tmp") continue;
      const HANDLE probe = CreateFileW(entry.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        complete = true;
      }
    }
    if (!complete) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  CloseHandle(held);
  writer.join();
  EXPECT_TRUE(complete);
  EXPECT_TRUE(saved);
  EXPECT_EQ(jpegtest::ReadMarkers(ReadFile(path)).width, 32);
  EXPECT_EQ(Listing(folder()), std::set<fs::path>{"held.jpg"});
}
#endif

}  // namespace
}  // namespace zandor
