// A past count opened from day files on disk, natively: a day of 50 MB and a
// month of 30 days of 1 MB that one count runs through (each day's file
// begins with "Новый день"). Time to the first row (the chosen day's marks,
// what the dialog lists) and to the whole count, and the most memory the
// program held meanwhile against the bytes read. Prints figures; not a test.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "journal/PastCount.h"

// Every allocation counted: the heap now and its high-water mark.
namespace {
std::atomic<size_t> heapNow{0}, heapPeak{0};
}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const size_t now = heapNow += malloc_usable_size(p);
  for (size_t peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  heapNow -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace zandor::journal {
namespace {

namespace fs = std::filesystem;

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const fs::path& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (!file_) throw std::runtime_error("cannot open " + path.string());
  }
  ~FileSource() override { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  size_t Read(char* into, size_t size) override { return std::fread(into, 1, size, file_); }

 private:
  std::FILE* file_;
};

class Folder final : public DayFolder {
 public:
  explicit Folder(fs::path path) : path_(std::move(path)) {}
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(path_)) names.push_back(file.path().filename().string());
    return names;
  }
  std::unique_ptr<ByteSource> Open(const DayFile& day) const override {
    return std::make_unique<FileSource>(path_ / DayFileName(day.year, day.month, day.day, day.copy));
  }

 private:
  fs::path path_;
};

// A day's text of about `bytes`: a count begun, 5,000 players catching, the
// statistics switched off and on now and then.
std::string DayText(size_t bytes, const char* firstMark) {
  std::string text(kBom);
  text += std::string("# 00:00:00\t") + firstMark + "\tMK\t\tКрючок\r\n";
  for (int i = 0; text.size() < bytes; ++i) {
    if (i % 20000 == 19999)
      text +=
          "# 12:00:00\tСтатистика выключена\tMK\t\tКрючок\r\n# 12:00:01\tСтатистика "
          "включена\tMK\t\tКрючок\r\n";
    text += "12:00:02\tИгрок" + std::to_string(i * 7919 % 5000) + " поймал Карпа " +
            std::to_string(i % 9 + 1) + "," + std::to_string(i % 10) + " кг\r\n";
  }
  return text;
}

const fs::path& Journal(const std::string& name, int days, size_t bytes) {
  static std::map<std::string, fs::path> made;
  fs::path& folder = made[name];
  if (!folder.empty()) return folder;
  folder = fs::temp_directory_path() / ("zandor-bench-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int day = 1; day <= days; ++day) {
    const std::string text = DayText(bytes, day == 1 ? "Запуск" : "Новый день");
    std::FILE* file = std::fopen((folder / DayFileName(2026, 12, day)).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return folder;
}

void Figures(benchmark::State& state, size_t bytesRead, size_t heapBefore) {
  state.counters["bytes_read"] = static_cast<double>(bytesRead);
  state.counters["peak_heap"] = static_cast<double>(heapPeak - heapBefore);
  state.counters["peak_per_byte"] =
      static_cast<double>(heapPeak - heapBefore) / static_cast<double>(bytesRead);
  state.SetBytesProcessed(static_cast<int64_t>(bytesRead) * state.iterations());
}

void BM_FirstRow(benchmark::State& state, const char* name, int days, size_t bytes) {
  const Folder folder(Journal(name, days, bytes));
  const std::vector<DayFile> listed = DaysIn(folder);
  const DayFile first = listed.back();  // the oldest: the count's first day
  const size_t before = heapPeak = heapNow.load();
  size_t marks = 0;
  for (auto _ : state) {
    marks = ReadMarks(folder, first)->size();
  }
  state.counters["marks"] = static_cast<double>(marks);
  Figures(state, fs::file_size(Journal(name, days, bytes) / DayFileName(2026, 12, 1)), before);
}

void BM_WholeCount(benchmark::State& state, const char* name, int days, size_t bytes) {
  const fs::path& path = Journal(name, days, bytes);
  const Folder folder(path);
  const std::vector<DayFile> listed = DaysIn(folder);
  size_t total = 0;
  for (const auto& file : fs::directory_iterator(path)) total += file.file_size();
  const size_t before = heapPeak = heapNow.load();
  int32_t catches = 0;
  for (auto _ : state) {
    catches = ReadCount(folder, listed, listed.size() - 1, 1)->catchLines;
  }
  state.counters["catch_lines"] = catches;
  Figures(state, total, before);
}

// As the dialog read a count before: the whole file in memory, every line
// parsed into entries, then replayed.
void BM_WholeTextAtOnce(benchmark::State& state, const char* name, int days, size_t bytes) {
  const fs::path day = Journal(name, days, bytes) / DayFileName(2026, 12, 1);
  const size_t before = heapPeak = heapNow.load();
  int32_t catches = 0;
  for (auto _ : state) {
    std::string text(fs::file_size(day), '\0');
    FileSource(day).Read(text.data(), text.size());
    catches = ReplayJournal(ParseJournal(text).entries, 1, ReplayEnd::kCountEnd)->catchLines;
  }
  state.counters["catch_lines"] = catches;
  Figures(state, fs::file_size(day), before);
}

BENCHMARK_CAPTURE(BM_WholeTextAtOnce, Day50MB, "day", 1, 50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstRow, Day50MB, "day", 1, 50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCount, Day50MB, "day", 1, 50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstRow, Month30x1MB, "month", 30, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCount, Month30x1MB, "month", 30, 1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandor::journal
