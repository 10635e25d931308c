// The screenshot's saving of a 1920 x 1080 picture beside libjpeg-turbo's
// own in-process compression of the same pixels to memory, and beside a
// single-header encoder (stb_image_write), in the same run. Prints figures;
// not a test.
//
//   zandor_jpeg_bench [RUNS]   (default 15, interleaved; medians)
//
// The pixels are held as the capture holds them, 32 bits a pixel (B, G, R,
// unused). WriteJpeg's time is the program's whole save path: the temporary
// file, encoding, flushing to disk and the rename over the target.
// libjpeg-turbo's is encoding to memory with the same settings, nothing
// more: the least any saving can cost. The flush waits for the disk, so the
// save path is timed twice: into the temporary folder, and into /dev/shm
// (memory, where the flush costs nothing), which leaves the program's own
// overhead. stb_image_write takes 24-bit RGB (made before timing) and writes
// its file without flushing it.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "bench/ScreenPattern.h"
#include "screenshot/JpegWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zandor::bench::kScreenHeight;
using zandor::bench::kScreenWidth;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <typename F>
double Time(F&& f) {
  const auto start = Clock::now();
  f();
  return Milliseconds(Clock::now() - start);
}

// libjpeg-turbo as its own documentation shows it, into a buffer in memory
// that is large enough from the start (so no time goes to growing it):
// quality 72, defaults otherwise (baseline, JFIF, 4:2:0). Returns the size.
std::size_t CompressToMemory(const zandor::PixelView& image, std::vector<unsigned char>& room) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = room.data();
  unsigned long size = room.size();
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, zandor::kScreenshotQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (buffer != room.data()) std::abort();  // the room was too small: the figure would be wrong
  return size;
}

std::vector<unsigned char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::vector<std::uint8_t> rgb = zandor::bench::ScreenPattern();
  std::vector<std::uint8_t> bgrx(rgb.size() / 3 * 4, 0xFF);
  for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    bgrx[j] = rgb[i + 2];
    bgrx[j + 1] = rgb[i + 1];
    bgrx[j + 2] = rgb[i];
  }
  const size_t stride = static_cast<size_t>(kScreenWidth) * 4;
  const zandor::PixelView view{kScreenWidth, kScreenHeight, stride, bgrx, zandor::PixelFormat::kBgrx};

  const fs::path dir = fs::temp_directory_path() / ("zandor-jpeg-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path ours = dir / "zandor.jpg", stb = dir / "stb.jpg";
  const fs::path shmDir = fs::path("/dev/shm") / dir.filename();
  std::error_code noShm;
  const bool haveShm = fs::create_directories(shmDir, noShm);
  const fs::path inShm = shmDir / "zandor.jpg";

  std::vector<double> tOurs, tShm, tMemory, tStb;
  std::vector<unsigned char> room(bgrx.size());
  std::size_t inMemory = 0;
  for (int i = 0; i < runs; ++i) {
    tOurs.push_back(Time([&] { zandor::WriteJpeg(view, ours); }));
    if (haveShm) tShm.push_back(Time([&] { zandor::WriteJpeg(view, inShm); }));
    tMemory.push_back(Time([&] { inMemory = CompressToMemory(view, room); }));
    tStb.push_back(Time([&] {
      stbi_write_jpg(stb.c_str(), kScreenWidth, kScreenHeight, 3, rgb.data(), zandor::kScreenshotQuality);
    }));
  }
  const bool same = ReadFile(ours) == std::vector<unsigned char>(room.begin(), room.begin() + inMemory);

  std::printf("%d x %d, 32-bit pixels, quality 72, %d runs each, interleaved; medians; files in %s\n",
              kScreenWidth, kScreenHeight, runs, dir.parent_path().c_str());
  std::printf("%-36s %10s %12s\n", "", "ms", "bytes");
  std::printf("%-36s %10.2f %12ju\n", "WriteJpeg (pixels held -> file)", Median(tOurs), fs::file_size(ours));
  if (haveShm)
    std::printf("%-36s %10.2f %12ju\n", "WriteJpeg into /dev/shm", Median(tShm), fs::file_size(inShm));
  std::printf("%-36s %10.2f %12zu\n", "libjpeg-turbo to memory", Median(tMemory), inMemory);
  std::printf("%-36s %10.2f %12ju\n", "stb_image_write (from RGB)", Median(tStb), fs::file_size(stb));
  std::printf("WriteJpeg's file and libjpeg-turbo's buffer: %s\n", same ? "the same bytes" : "DIFFERENT");
  std::printf("WriteJpeg / libjpeg-turbo to memory, into %s: %.3fx (the flush waits for the disk)\n",
              dir.parent_path().c_str(), Median(tOurs) / Median(tMemory));
  if (haveShm) {
    std::printf("WriteJpeg / libjpeg-turbo to memory, into /dev/shm: %.3fx (goal <= 1.05x)\n",
                Median(tShm) / Median(tMemory));
    fs::remove_all(shmDir);
  }
  std::printf("stb_image_write / WriteJpeg:                     %.2fx (goal >= 3x)\n", Median(tStb) / Median(tOurs));
  fs::remove_all(dir);
  return same ? 0 : 1;
}
