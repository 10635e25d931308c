#include "Journal.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "JournalFiles.h"
#include "JournalWriter.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// Hours of catches at the busiest pace; beyond it lines are counted lost.
constexpr int64_t kMaxWaitingLines = 20000;
// How often a refused write is tried again while no catch comes.
constexpr DWORD kRetryMs = 1000;

// How far the journal's clock runs from the local time, in 100 ns: none, or
// from the time it was started to the time it was asked to start at.
LONGLONG ClockShift(const std::optional<journal::Stamp>& from) {
  if (!from) return 0;
  SYSTEMTIME start{};
  start.wYear = static_cast<WORD>(from->year);
  start.wMonth = static_cast<WORD>(from->month);
  start.wDay = static_cast<WORD>(from->day);
  start.wHour = static_cast<WORD>(from->time.hour);
  start.wMinute = static_cast<WORD>(from->time.minute);
  start.wSecond = static_cast<WORD>(from->time.second);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME started{}, asked{};
  if (!SystemTimeToFileTime(&now, &started) || !SystemTimeToFileTime(&start, &asked)) return 0;
  return static_cast<LONGLONG>((ULARGE_INTEGER{{asked.dwLowDateTime, asked.dwHighDateTime}}).QuadPart -
                               (ULARGE_INTEGER{{started.dwLowDateTime, started.dwHighDateTime}}).QuadPart);
}

// One read of the clock for a line's time and its file's day.
journal::Stamp Now(LONGLONG shift) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  if (shift != 0) {
    FILETIME file{};
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER moved{{file.dwLowDateTime, file.dwHighDateTime}};
    moved.QuadPart += static_cast<ULONGLONG>(shift);
    file = {moved.LowPart, moved.HighPart};
    FileTimeToSystemTime(&file, &now);
  }
  return {now.wYear, now.wMonth, now.wDay, {now.wHour, now.wMinute, now.wSecond}};
}

// "Zandor.lock", "Zandor.2.lock", ...; the same for the ledger.
std::wstring CopyPath(int copy, const wchar_t* extension) {
  std::wstring name = JournalFolderPath() + L"\\Zandor";
  if (copy > 1) name += L"." + std::to_wstring(copy);
  return name + extension;
}

DWORD MakeFolder() {
  if (!CreateDirectoryW(JournalFolderPath().c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return GetLastError();
  }
  return 0;
}

// Everything the writer's thread shares with the interface thread, under
// `lock`. Held by both threads: it lives until the last of them lets go, so
// a writer still at a hung disk when the program ends uses nothing freed.
struct Shared;

// The journal's folder beside the executable. Every system call is made
// with the shared lock let go, so the interface thread hands its lines over
// meanwhile; only the thread that writes (or, at a session's end, the
// interface thread once the writer is done) calls it.
class FolderDisk : public journal::Disk {
 public:
  explicit FolderDisk(Shared& shared) : shared_(shared) {}

  Claim ClaimCopy(int copy, uint32_t& error) override;
  uint32_t Open(const std::string& name, int64_t& size) override;
  uint32_t Read(int64_t at, size_t size, std::string& bytes) override;
  uint32_t Write(int64_t at, std::string_view text, size_t& written) override;
  uint32_t Flush() override;
  uint32_t Truncate(int64_t size) override;
  void Close() override;
  uint32_t ReadLedger(int copy, std::string& text) override;
  uint32_t WriteLedger(int copy, const std::string& text) override;

 private:
  Shared& shared_;
  win::UniqueFile lock_;  // this copy's lock, held to the end
  win::UniqueFile file_;
};

struct Shared {
  explicit Shared(const JournalOptions& given) : options(given), clockShift(ClockShift(given.clockFrom)) {}

  const JournalOptions options;
  const LONGLONG clockShift;  // read without the lock
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
  FolderDisk disk{*this};
  journal::JournalWriter writer{disk, kMaxWaitingLines};
  journal::Mark lastSetup;
  bool poked = false;
  bool stopping = false;
  bool failing = false;
  bool done = false;  // the thread has returned
  JournalState posted = JournalState::kWriting;
  int64_t postedLines = 0;
  win::UniqueKernelHandle thread;
};

std::shared_ptr<Shared> shared;

class Locked {
 public:
  explicit Locked(Shared& s) : s_(s) { AcquireSRWLockExclusive(&s_.lock); }
  ~Locked() { ReleaseSRWLockExclusive(&s_.lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Shared& s_;
};

class Unlocked {
 public:
  explicit Unlocked(Shared& s) : s_(s) { ReleaseSRWLockExclusive(&s_.lock); }
  ~Unlocked() { AcquireSRWLockExclusive(&s_.lock); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  Shared& s_;
};

uint32_t ErrorOf(BOOL ok) { return ok ? 0 : GetLastError(); }

journal::Disk::Claim FolderDisk::ClaimCopy(int copy, uint32_t& error) {
  const Unlocked unlocked(shared_);
  if (const DWORD delay = shared_.options.diskDelayMs) Sleep(delay);
  if ((error = MakeFolder()) != 0) return Claim::kFailed;
  // Unshared for writing: no other copy takes the same number meanwhile.
  lock_.reset(CreateFileW(CopyPath(copy, L".lock").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
  if (lock_) return Claim::kTaken;
  error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? Claim::kInUse : Claim::kFailed;
}

uint32_t FolderDisk::Open(const std::string& name, int64_t& size) {
  const Unlocked unlocked(shared_);
  if (const DWORD delay = shared_.options.diskDelayMs) Sleep(delay);
  if (const DWORD error = MakeFolder()) return error;
  file_.reset(CreateFileW((JournalFolderPath() + L"\\" + win::FromUtf8(name)).c_str(),
                          GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) return GetLastError();
  LARGE_INTEGER got{};
  if (!GetFileSizeEx(file_.get(), &got)) return GetLastError();
  size = got.QuadPart;
  return 0;
}

uint32_t FolderDisk::Read(int64_t at, size_t size, std::string& bytes) {
  const Unlocked unlocked(shared_);
  LARGE_INTEGER where{};
  where.QuadPart = at;
  bytes.resize(size);
  DWORD read = 0;
  const BOOL ok = SetFilePointerEx(file_.get(), where, nullptr, FILE_BEGIN) &&
                  ReadFile(file_.get(), bytes.data(), static_cast<DWORD>(size), &read, nullptr);
  bytes.resize(read);
  return ErrorOf(ok);
}

uint32_t FolderDisk::Write(int64_t at, std::string_view text, size_t& written) {
  const Unlocked unlocked(shared_);
  LARGE_INTEGER where{};
  where.QuadPart = at;
  DWORD wrote = 0;
  const BOOL ok = SetFilePointerEx(file_.get(), where, nullptr, FILE_BEGIN) &&
                  WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  written = wrote;
  return ErrorOf(ok);
}

uint32_t FolderDisk::Flush() {
  const Unlocked unlocked(shared_);
  return ErrorOf(FlushFileBuffers(file_.get()));
}

uint32_t FolderDisk::Truncate(int64_t size) {
  const Unlocked unlocked(shared_);
  LARGE_INTEGER where{};
  where.QuadPart = size;
  return ErrorOf(SetFilePointerEx(file_.get(), where, nullptr, FILE_BEGIN) && SetEndOfFile(file_.get()));
}

void FolderDisk::Close() {
  const Unlocked unlocked(shared_);
  file_.reset();
}

uint32_t FolderDisk::ReadLedger(int copy, std::string& text) {
  const Unlocked unlocked(shared_);
  text.clear();
  const win::UniqueFile file(CreateFileW(CopyPath(copy, L".lost").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : GetLastError();
  char buffer[4096];
  for (DWORD got = 0;;) {
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return GetLastError();
    if (got == 0) return 0;
    text.append(buffer, got);
  }
}

// Written beside and moved over the old ledger, so that it is whole or as
// it was, whenever the program ends.
uint32_t FolderDisk::WriteLedger(int copy, const std::string& text) {
  const Unlocked unlocked(shared_);
  const std::wstring path = CopyPath(copy, L".lost");
  if (text.empty()) {
    return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : GetLastError();
  }
  if (const DWORD error = MakeFolder()) return error;
  const std::wstring next = path + L".new";
  {
    const win::UniqueFile file(
        CreateFileW(next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file) return GetLastError();
    DWORD wrote = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr))
      return GetLastError();
    if (wrote != text.size()) return ERROR_WRITE_FAULT;
    if (!FlushFileBuffers(file.get())) return GetLastError();
  }
  return ErrorOf(MoveFileExW(next.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// Told of the writer's state; set before the first line is handed over.
HWND stateWindow = nullptr;

// Under the lock.
void Post(Shared& s, JournalState state, int64_t lines) {
  if (state == s.posted && lines == s.postedLines) return;
  s.posted = state;
  s.postedLines = lines;
  PostMessageW(stateWindow, kWmJournalState, static_cast<WPARAM>(state), static_cast<LPARAM>(lines));
}

// Under the lock: one attempt at what waits, and the status it leaves.
void WriteWaiting(Shared& s) {
  s.failing = s.writer.WriteWaiting() == journal::WriterState::kWaiting;
  if (s.failing) {
    Post(s, JournalState::kWaiting, s.writer.Unwritten());
  } else if (s.writer.Copy() > 1) {
    Post(s, JournalState::kOwnFiles, s.writer.Copy());
  } else {
    Post(s, JournalState::kWriting, 0);
  }
}

DWORD WINAPI WriterThread(void* given) {
  // The thread's own hold on what it uses.
  const std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(given));
  Shared& s = **held;
  const Locked locked(s);
  for (;;) {
    while (!s.poked && !s.stopping) {
      // A refused write is tried again now and then, catches or not.
      if (!SleepConditionVariableSRW(&s.wake, &s.lock, s.failing ? kRetryMs : INFINITE, 0)) break;
    }
    s.poked = false;
    if (s.stopping) s.writer.MarkOverflow(Now(s.clockShift), s.lastSetup);
    WriteWaiting(s);
    if (s.stopping) {
      s.done = true;
      return 0;
    }
  }
}

Shared& State() {
  if (!shared) shared = std::make_shared<Shared>(JournalOptions{});
  return *shared;
}

void Hand(journal::Waiting item) {
  Shared& s = State();
  const Locked locked(s);
  if (s.stopping) return;
  s.lastSetup = item.setup;
  s.writer.Hand(std::move(item));
  s.poked = true;
  if (!s.thread) {
    auto* held = new std::shared_ptr<Shared>(shared);
    s.thread.reset(CreateThread(nullptr, 0, WriterThread, held, 0, nullptr));
    if (!s.thread) delete held;
  }
  WakeConditionVariable(&s.wake);
}

}  // namespace

void JournalStart(const JournalOptions& options) { shared = std::make_shared<Shared>(options); }

void JournalTellStateTo(HWND window) { stateWindow = window; }

void JournalCatch(std::string_view feedLine, const journal::Mark& setup) {
  const journal::Stamp now = Now(State().clockShift);
  Hand({now, setup, journal::CatchLine(now.time, feedLine), 1, false});
}

void JournalMark(journal::MarkKind kind, journal::Mark setup) {
  const journal::Stamp now = Now(State().clockShift);
  journal::Mark mark = std::move(setup);
  mark.kind = kind;
  std::string line = journal::MarkLine(now.time, mark);
  Hand({now, std::move(mark), std::move(line), 1, true});
}

void JournalNick(const journal::Mark& setup) {
  const journal::Stamp now = Now(State().clockShift);
  Hand({now, setup, "", 0, false});
}

HANDLE JournalStop() {
  if (!shared) return nullptr;
  const Locked locked(*shared);
  if (!shared->thread) return nullptr;
  shared->stopping = true;
  WakeConditionVariable(&shared->wake);
  return shared->thread.get();
}

int64_t JournalWaiting() {
  if (!shared) return 0;
  const Locked locked(*shared);
  return shared->writer.Unwritten();
}

int64_t JournalRetry() {
  if (!shared) return 0;
  Shared& s = *shared;
  const Locked locked(s);
  // While its last attempt is still at the disk, the writer answers.
  if (s.done || !s.thread) WriteWaiting(s);
  return s.writer.Unwritten();
}

int64_t JournalNoteLost() {
  if (!shared) return 0;
  Shared& s = *shared;
  const Locked locked(s);
  // The writer may still be at the disk: then it is its to finish, and what
  // it cannot is lost unmarked, as at a crash.
  if (s.thread && !s.done) return 0;
  return s.writer.NoteLost(Now(s.clockShift));
}

}  // namespace zandor
