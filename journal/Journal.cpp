#include "Journal.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "JournalQueue.h"
#include "state/SharedState.h"
#include "stats/RankingMode.h"
#include "stats/uFishCount.h"
#include "win/Executable.h"
#include "win/LongPath.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

constexpr wchar_t kFolder[] = L"Журнал";
constexpr wchar_t kLockName[] = L"\\Zandor.lock";
// Hours of catches at the busiest pace; beyond it lines are counted lost.
constexpr int64_t kMaxWaitingLines = 20000;
// How often a refused write is tried again while no catch comes.
constexpr DWORD kRetryMs = 1000;
// How long closing waits for a disk that answers slowly.
constexpr DWORD kFinishWaitMs = 10000;

// A number of `width` digits at `text`, or -1.
int Digits(const char* text, int width) {
  int value = 0;
  for (int i = 0; i < width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A clock the tests can set: ZANDOR_JOURNAL_CLOCK="YYYY-MM-DD HH:MM:SS" is
// where the journal's clock starts; it runs on from there. (By hand: sscanf
// would bring the C runtime's scanf, some 17 KB, into the program.)
LONGLONG ClockOffset() {
  static const LONGLONG offset = [] {
    const char* given = std::getenv("ZANDOR_JOURNAL_CLOCK");
    if (!given || std::strlen(given) != 19) return LONGLONG{0};
    const int fields[] = {Digits(given, 4),      Digits(given + 5, 2),  Digits(given + 8, 2),
                          Digits(given + 11, 2), Digits(given + 14, 2), Digits(given + 17, 2)};
    for (const int field : fields) {
      if (field < 0) return LONGLONG{0};
    }
    SYSTEMTIME start{};
    start.wYear = static_cast<WORD>(fields[0]);
    start.wMonth = static_cast<WORD>(fields[1]);
    start.wDay = static_cast<WORD>(fields[2]);
    start.wHour = static_cast<WORD>(fields[3]);
    start.wMinute = static_cast<WORD>(fields[4]);
    start.wSecond = static_cast<WORD>(fields[5]);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME from{}, to{};
    if (!SystemTimeToFileTime(&now, &from) || !SystemTimeToFileTime(&start, &to)) return LONGLONG{0};
    return static_cast<LONGLONG>((ULARGE_INTEGER{{to.dwLowDateTime, to.dwHighDateTime}}).QuadPart -
                                 (ULARGE_INTEGER{{from.dwLowDateTime, from.dwHighDateTime}}).QuadPart);
  }();
  return offset;
}

// One read of the clock for a line's time and its file's day.
journal::Stamp Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (const LONGLONG offset = ClockOffset()) {
    FILETIME file{};
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER moved{{file.dwLowDateTime, file.dwHighDateTime}};
    moved.QuadPart += static_cast<ULONGLONG>(offset);
    file = {moved.LowPart, moved.HighPart};
    FileTimeToSystemTime(&file, &now);
  }
  return {now.wYear, now.wMonth, now.wDay, {now.wHour, now.wMinute, now.wSecond}};
}

// The system's clock in 100 ns steps, as another copy reads it too.
int64_t SystemNow() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<int64_t>((ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}).QuadPart);
}

// A disk that answers slowly, for the benchmark and the tests:
// ZANDOR_JOURNAL_DISK_MS is how long each write, and each look at the lock
// file while another copy holds it, takes at least.
DWORD DiskDelay() {
  static const DWORD delay = [] {
    const char* given = std::getenv("ZANDOR_JOURNAL_DISK_MS");
    return given ? static_cast<DWORD>(std::strtoul(given, nullptr, 10)) : DWORD{0};
  }();
  return delay;
}

std::wstring FolderPath() { return win::LongPath(win::ExecutableFolder() + kFolder); }

DWORD MakeFolder(const std::wstring& folder) {
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return GetLastError();
  return 0;
}

// Appends UTF-8 text to the day's file; a new file starts with the byte
// order mark, and a file whose last line has no line break (an editor saved
// it so, or the power went in the middle of a write) gets one first, so the
// next line stands on its own. A write that fails or falls short is taken
// back, the file cut to its size before it, so that writing the whole text
// again later puts no line in twice. 0, or the system's error.
DWORD Append(const journal::Stamp& day, std::string text) {
  if (const DWORD delay = DiskDelay()) Sleep(delay);
  const std::wstring folder = FolderPath();
  if (const DWORD error = MakeFolder(folder)) return error;
  const std::wstring path =
      folder + L"\\" + win::FromUtf8(journal::DayFileName(day.year, day.month, day.day));
  const win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return GetLastError();
  if (size.QuadPart == 0) {
    text.insert(0, journal::kBom);
  } else {
    LARGE_INTEGER last{};
    last.QuadPart = size.QuadPart - 1;
    char byte = 0;
    DWORD read = 0;
    if (!SetFilePointerEx(file.get(), last, nullptr, FILE_BEGIN) || !ReadFile(file.get(), &byte, 1, &read, nullptr))
      return GetLastError();
    if (read == 1 && byte != '\n') text.insert(0, "\r\n");
  }
  if (!SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN)) return GetLastError();
  DWORD written = 0;
  DWORD error = 0;
  if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    error = GetLastError();
  } else if (written != text.size()) {
    error = ERROR_WRITE_FAULT;
  } else if (!FlushFileBuffers(file.get())) {
    error = GetLastError();
  }
  if (error != 0) {
    SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN);
    SetEndOfFile(file.get());
  }
  return error;
}

journal::Mark CurrentSetup() {
  if (!FishTable) return {journal::MarkKind::kStart, std::string(kRankingModes[0].name), "", Nick};
  const RankingMode& mode = RankingModeOfTable(FishTable->CountMode(), FishTable->FishFilter());
  return {journal::MarkKind::kStart, std::string(mode.name), mode.byFishName ? FishTable->FishFilter() : "",
          Nick};
}

enum class Lock { kHeld, kOtherCopy, kFailed };

// Everything the writer's thread shares with the interface thread, under `lock`.
struct Writer {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
  journal::WaitingLines waiting{kMaxWaitingLines};
  journal::DayHeads heads;
  journal::Mark lastSetup;
  bool poked = false;
  bool stopping = false;
  bool failing = false;
  bool otherCopySeen = false;
  int64_t firstHandedAt = 0;  // when this copy began handing lines over
  int64_t stoppedAt = 0;      // when this copy stopped reading the feed
  bool stopWritten = false;
  win::UniqueFile lockFile;  // held for as long as this copy writes
  JournalState posted = JournalState::kWriting;
  int64_t postedLines = 0;
  HANDLE thread = nullptr;
} writer;

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&writer.lock); }
  ~Locked() { ReleaseSRWLockExclusive(&writer.lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// The disk is not touched under the lock: the interface thread hands its
// lines over meanwhile.
class Unlocked {
 public:
  Unlocked() { ReleaseSRWLockExclusive(&writer.lock); }
  ~Unlocked() { AcquireSRWLockExclusive(&writer.lock); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;
};

// Under the lock.
void Post(JournalState state, int64_t lines) {
  if (state == writer.posted && lines == writer.postedLines) return;
  writer.posted = state;
  writer.postedLines = lines;
  PostMessageW(MainWnd, kWmJournalState, static_cast<WPARAM>(state), static_cast<LPARAM>(lines));
}

// The folder's lock file, which says who writes the journal: held open,
// unshared for writing, by the copy that writes from its first write to its
// end. It holds nothing while that copy reads the feed, and the time it
// stopped reading once it closes (8 bytes, the system's clock), so that the
// copy taking over knows which of its own lines the other wrote. Only the
// thread that writes touches it.
//
// kHeld: this copy writes; `stopped` is the time the last holder stopped
// reading, read when the lock is taken (0: none, or it never said).
// kOtherCopy: another copy holds it; `stopped` is its time, 0 while it reads.
Lock HoldFolder(DWORD& error, int64_t& stopped) {
  stopped = 0;
  if (writer.lockFile) return Lock::kHeld;
  if (const DWORD delay = DiskDelay()) Sleep(delay);
  const std::wstring folder = FolderPath();
  if ((error = MakeFolder(folder)) != 0) return Lock::kFailed;
  const std::wstring path = folder + kLockName;
  auto readStop = [&](HANDLE file) {
    int64_t time = 0;
    DWORD read = 0;
    if (!ReadFile(file, &time, sizeof time, &read, nullptr) || read != sizeof time) time = 0;
    return time;
  };
  writer.lockFile.reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (writer.lockFile) {
    stopped = readStop(writer.lockFile.get());
    SetFilePointer(writer.lockFile.get(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(writer.lockFile.get());
    return Lock::kHeld;
  }
  error = GetLastError();
  if (error != ERROR_SHARING_VIOLATION) return Lock::kFailed;
  const win::UniqueFile other(CreateFileW(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (other) stopped = readStop(other.get());
  return Lock::kOtherCopy;
}

// This copy has stopped reading the feed: the time goes into the lock file
// for a copy that takes over.
void WriteStop(int64_t time) {
  if (!writer.lockFile) return;
  DWORD written = 0;
  SetFilePointer(writer.lockFile.get(), 0, nullptr, FILE_BEGIN);
  WriteFile(writer.lockFile.get(), &time, sizeof time, &written, nullptr);
  FlushFileBuffers(writer.lockFile.get());
}

// Under the lock, which it lets go around each write: writes what waits, a
// day's run of it at a time, until all is written or a write is refused.
void WriteWaiting() {
  while (!writer.waiting.Empty()) {
    DWORD error = 0;
    int64_t stopped = 0;
    Lock held = Lock::kFailed;
    {
      const Unlocked unlocked;
      held = HoldFolder(error, stopped);
    }
    if (held == Lock::kOtherCopy) {
      writer.otherCopySeen = true;
      // What was handed over while it read is its to write; what came after
      // waits until it has finished and let go.
      if (stopped == 0) writer.waiting.Clear();
      writer.waiting.DropHandedBefore(stopped);
      writer.failing = !writer.waiting.Empty();
      if (writer.failing) {
        Post(JournalState::kWaiting, writer.waiting.Lines());
      } else {
        Post(JournalState::kOtherCopy, 0);
      }
      return;
    }
    if (held == Lock::kHeld && stopped >= writer.firstHandedAt && stopped > 0) {
      // Taken over from a copy that read the feed beside this one.
      writer.otherCopySeen = true;
      writer.waiting.DropHandedBefore(stopped);
      if (writer.waiting.Empty()) break;
    }
    journal::DayRun run;
    if (held == Lock::kHeld) {
      run = journal::NextRun(writer.waiting, writer.heads, writer.otherCopySeen);
      if (!run.text.empty()) {
        const Unlocked unlocked;
        error = Append(run.day, std::move(run.text));
      }
    }
    if (error != 0) {
      writer.failing = true;
      Post(JournalState::kWaiting, writer.waiting.Lines());
      return;
    }
    // What was handed over meanwhile waits behind these.
    for (; run.items > 0; --run.items) writer.waiting.PopFront();
    writer.heads = run.heads;
    writer.failing = false;
  }
  Post(writer.otherCopySeen && !writer.lockFile ? JournalState::kOtherCopy : JournalState::kWriting, 0);
}

DWORD WINAPI WriterThread(void*) {
  const Locked locked;
  for (;;) {
    while (!writer.poked && !writer.stopping) {
      // A refused write is tried again now and then, catches or not.
      if (!SleepConditionVariableSRW(&writer.wake, &writer.lock, writer.failing ? kRetryMs : INFINITE, 0)) break;
    }
    writer.poked = false;
    if (writer.stopping) {
      if (!writer.stopWritten) {
        writer.stopWritten = true;
        const int64_t stoppedAt = writer.stoppedAt;
        const Unlocked unlocked;
        WriteStop(stoppedAt);
      }
      writer.waiting.MarkLost(Now(), writer.lastSetup);
    }
    WriteWaiting();
    if (writer.stopping) return 0;
  }
}

void Hand(journal::Waiting item) {
  const Locked locked;
  if (writer.stopping) return;
  item.handedAt = SystemNow();
  if (writer.firstHandedAt == 0) writer.firstHandedAt = item.handedAt;
  writer.lastSetup = item.setup;
  writer.waiting.Push(std::move(item));
  writer.poked = true;
  if (!writer.thread) writer.thread = CreateThread(nullptr, 0, WriterThread, nullptr, 0, nullptr);
  WakeConditionVariable(&writer.wake);
}

}  // namespace

void JournalCatch(std::string_view feedLine) {
  const journal::Stamp now = Now();
  Hand({now, CurrentSetup(), journal::CatchLine(now.time, feedLine), 1, false});
}

void JournalMark(journal::MarkKind kind) {
  const journal::Stamp now = Now();
  journal::Mark mark = CurrentSetup();
  mark.kind = kind;
  std::string line = journal::MarkLine(now.time, mark);
  Hand({now, std::move(mark), std::move(line), 1, true});
}

void JournalNick() {
  const journal::Stamp now = Now();
  Hand({now, CurrentSetup(), "", 0, false});
}

int64_t JournalFinish() {
  {
    const Locked locked;
    if (!writer.thread) return 0;
    writer.stoppedAt = SystemNow();
    writer.stopping = true;
    WakeConditionVariable(&writer.wake);
  }
  WaitForSingleObject(writer.thread, kFinishWaitMs);
  const Locked locked;
  return writer.waiting.Lines();
}

int64_t JournalRetry() {
  if (writer.thread && WaitForSingleObject(writer.thread, 0) == WAIT_TIMEOUT) {
    // Its last attempt is still at the disk.
    WaitForSingleObject(writer.thread, kFinishWaitMs);
  } else {
    const Locked locked;
    WriteWaiting();
  }
  const Locked locked;
  return writer.waiting.Lines();
}

}  // namespace zandor
