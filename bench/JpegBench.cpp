// The screenshot's JPEG encoding of a 1920 x 1080 picture beside libjpeg-turbo's
// own command-line encoder (cjpeg) and a single-header encoder
// (stb_image_write), on the same pixels in the same run. Prints figures; not
// a test.
//
//   zandor_jpeg_bench [RUNS]   (default 15, interleaved; medians)
//
// cjpeg's time is that of the whole command: start, reading the 6 MB PPM
// from the page cache, encoding, writing. Ours and stb's include writing the
// file, not starting a process.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "bench/ScreenPattern.h"
#include "screenshot/JpegWriter.h"

extern char** environ;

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

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::vector<std::uint8_t> pixels = zandor::bench::ScreenPattern();
  const zandor::RgbView view{kScreenWidth, kScreenHeight, static_cast<size_t>(kScreenWidth) * 3, pixels};

  const fs::path dir = fs::temp_directory_path() / ("zandor-jpeg-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string ppm = (dir / "screen.ppm").string();
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kScreenWidth << ' ' << kScreenHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  }
  const fs::path ours = dir / "zandor.jpg", theirs = dir / "cjpeg.jpg", stb = dir / "stb.jpg";
  const std::vector<std::string> cjpeg = {"cjpeg",    "-quality",      "72", "-baseline",
                                          "-outfile", theirs.string(), ppm};
  const bool haveCjpeg = Run(cjpeg);
  if (!haveCjpeg) std::printf("cjpeg did not run (Debian: libjpeg-turbo-progs); its column stays empty\n");

  std::vector<double> tOurs, tCjpeg, tStb;
  for (int i = 0; i < runs; ++i) {
    tOurs.push_back(Time([&] { zandor::WriteJpeg(view, ours); }));
    if (haveCjpeg) tCjpeg.push_back(Time([&] { Run(cjpeg); }));
    tStb.push_back(Time([&] {
      stbi_write_jpg(stb.c_str(), kScreenWidth, kScreenHeight, 3, pixels.data(), zandor::kScreenshotQuality);
    }));
  }

  std::printf("%d x %d, quality 72, %d runs each, interleaved; medians\n", kScreenWidth, kScreenHeight, runs);
  std::printf("%-28s %10s %12s\n", "encoder", "ms", "bytes");
  std::printf("%-28s %10.2f %12ju\n", "WriteJpeg (libjpeg-turbo)", Median(tOurs), fs::file_size(ours));
  if (haveCjpeg) std::printf("%-28s %10.2f %12ju\n", "cjpeg command", Median(tCjpeg), fs::file_size(theirs));
  std::printf("%-28s %10.2f %12ju\n", "stb_image_write", Median(tStb), fs::file_size(stb));
  if (haveCjpeg)
    std::printf("WriteJpeg / cjpeg:           %.2fx (goal <= 1.25x)\n", Median(tOurs) / Median(tCjpeg));
  std::printf("stb_image_write / WriteJpeg: %.2fx (goal >= 3x)\n", Median(tStb) / Median(tOurs));
  fs::remove_all(dir);
  return 0;
}
