/*
 * Lists the journal folder's text files and opens one of them as a stream of bytes for a past
 * count. Names gives the file names in UTF-8; Open builds a name from a day's date and copy number
 * and hands out a DaySource, which owns the file handle and reads from front to back. A search
 * that finds nothing gives an empty list, while a file that cannot be opened or read throws with
 * its name.
 */
#include "JournalFiles.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "win/Executable.h"
#include "win/LongPath.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// A failed FindFirstFileW returns INVALID_HANDLE_VALUE, not null, and a search handle must be
// closed with FindClose, not CloseHandle.
struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};

class DaySource final : public journal::ByteSource {
 public:
  DaySource(win::UniqueFile file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

  size_t Read(char* into, size_t size) override {
    DWORD got = 0;
    // ReadFile takes a DWORD, so a larger request is cut to 1 GiB. The caller may get fewer bytes
    // than it asked for.
    if (!ReadFile(file_.get(), into, static_cast<DWORD>(std::min<size_t>(size, 1 << 30)), &got, nullptr))
      throw CannotRead(name_);
    return got;
  }

  static std::runtime_error CannotRead(const std::string& name) {
    return std::runtime_error("Не могу прочитать журнал \"" + name + "\"");
  }

 private:
  win::UniqueFile file_;
  std::string name_;
};

}  // namespace

std::wstring JournalFolderPath() { return win::LongPath(win::ExecutableFolder() + L"Журнал"); }

JournalFolder::JournalFolder() : path_(JournalFolderPath()) {}

std::vector<std::string> JournalFolder::Names() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const win::UniqueHandle<HANDLE, FindTraits> search(FindFirstFileW((path_ + L"\\*.txt").c_str(), &found));
  if (!search) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(win::ToUtf8(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
  return names;
}

std::unique_ptr<journal::ByteSource> JournalFolder::Open(const journal::DayFile& day) const {
  const std::string name = journal::DayFileName(day.year, day.month, day.day, day.copy);
  // Shared every way: the journal's writer appends meanwhile.
  win::UniqueFile file(CreateFileW((path_ + L"\\" + win::FromUtf8(name)).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                   nullptr));
  if (!file) throw DaySource::CannotRead(name);
  return std::make_unique<DaySource>(std::move(file), name);
}

}  // namespace zandor
