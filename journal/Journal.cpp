#include "Journal.h"

#include <string>

#include "state/SharedState.h"
#include "stats/RankingMode.h"
#include "stats/uFishCount.h"
#include "win/Executable.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

constexpr wchar_t kFolder[] = L"Журнал";

bool started = false;       // the process's "Запуск" is written
bool failureShown = false;  // only the first failure is reported

SYSTEMTIME Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

journal::LocalTime TimeOf(const SYSTEMTIME& t) { return {t.wHour, t.wMinute, t.wSecond}; }

void Failed(DWORD error) {
  if (failureShown) return;
  failureShown = true;
  PostMessageW(MainWnd, kWmJournalFailed, error, 0);
}

// Appends UTF-8 text to the day's file; a new file starts with the byte
// order mark. 0, or the system's error.
DWORD Append(const SYSTEMTIME& day, std::string text) {
  const std::wstring folder = win::ExecutableFolder() + kFolder;
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return GetLastError();
  const std::wstring path =
      folder + L"\\" + win::FromUtf8(journal::DayFileName(day.wYear, day.wMonth, day.wDay));
  const win::UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return GetLastError();
  if (size.QuadPart == 0) text.insert(0, journal::kBom);
  DWORD written = 0;
  if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
    return GetLastError();
  return written == text.size() ? 0 : ERROR_WRITE_FAULT;
}

journal::Mark CurrentMark(journal::MarkKind kind) {
  if (!FishTable) return {kind, std::string(kRankingModes[0].name), "", Nick};
  const RankingMode& mode = RankingModeOfTable(FishTable->CountMode(), FishTable->FishFilter());
  return {kind, std::string(mode.name), mode.byFishName ? FishTable->FishFilter() : "", Nick};
}

void Write(std::string text) {
  const SYSTEMTIME now = Now();
  const bool starting = !started;
  if (starting) text.insert(0, journal::MarkLine(TimeOf(now), CurrentMark(journal::MarkKind::kStart)));
  if (const DWORD error = Append(now, std::move(text))) {
    Failed(error);
  } else if (starting) {
    started = true;
  }
}

}  // namespace

void JournalCatch(std::string_view feedLine) { Write(journal::CatchLine(TimeOf(Now()), feedLine)); }

void JournalMark(journal::MarkKind kind) { Write(journal::MarkLine(TimeOf(Now()), CurrentMark(kind))); }

}  // namespace zandor
