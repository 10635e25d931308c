// ReplacingFile on Windows: wide paths end to end, so any name the save
// dialog accepts can be written.

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "ReplacingFile.h"
#include "win/LongPath.h"
#include "win/WinText.h"

namespace zandor {
namespace {

// Digits by hand: swprintf and std::to_wstring would bring the C runtime's
// wide formatting (some 12 KB) into the program for these two numbers.
std::wstring Decimal(DWORD value) {
  wchar_t digits[10];
  wchar_t* first = std::end(digits);
  do {
    *--first = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value);
  return std::wstring(first, std::end(digits));
}

// "\zshXXXX.tmp", the number in four upper-case hex digits.
std::wstring TemporaryName(unsigned number) {
  std::wstring name = L"\\zsh0000.tmp";
  for (std::size_t i = 7; i >= 4; --i, number >>= 4) name[i] = L"0123456789ABCDEF"[number & 0xF];
  return name;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  if (wide.empty()) wide = L"Error " + Decimal(error);
  return win::ToUtf8(wide);
}

[[noreturn]] void Fail(const std::wstring& target, DWORD error) {
  throw std::runtime_error("Cannot create file \"" + win::ToUtf8(target) + "\". " + SystemMessage(error));
}

// The folder that `target` goes into, in the long form: everything before
// the last separator of its whole path ("." for a bare name that cannot be
// made whole).
std::wstring FolderOf(const std::wstring& target) {
  const std::wstring whole = win::LongPath(target);
  const std::size_t separator = whole.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring(L".") : whole.substr(0, separator);
}

// Creates a file under a name of the GetTempFileNameW pattern (zshXXXX.tmp)
// that nobody else holds. GetTempFileNameW itself takes no folder longer
// than MAX_PATH.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& name) {
  const DWORD start = GetTickCount();
  for (DWORD i = 0; i < 0x10000; ++i) {
    name = folder + TemporaryName(static_cast<unsigned>((start + i) & 0xFFFF));
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

constexpr DWORD kRetryForMs = 1000;
constexpr DWORD kRetryEveryMs = 50;

// Another program has either file open for a moment (a scanner, a sync
// client). Replacing a file held without FILE_SHARE_DELETE is refused as
// access denied; a read-only file, the other such case, is not tried.
bool IsMomentary(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// What a replaced file keeps of its own attributes.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Moves `temporary` into `target`'s place, the target's attributes kept.
// False with the error set when it cannot be done now. (ReplaceFileW would
// keep them, and its permissions too, but Wine 8's leaves a stray file
// behind each time it fails.)
bool TakePlace(const std::wstring& temporary, const std::wstring& target, DWORD attributes) {
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  // The picture is in place: attributes that cannot be set again are no failure of the save.
  const DWORD now = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && now != INVALID_FILE_ATTRIBUTES &&
      (attributes & kKeptAttributes & ~now)) {
    SetFileAttributesW(target.c_str(), (now | (attributes & kKeptAttributes)) & ~FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

}  // namespace

ReplacingFile::ReplacingFile(SystemPath target) : target_(std::move(target)) {
  const std::wstring folder = FolderOf(target_);
  std::wstring name;
  const HANDLE file = CreateTemporary(folder, name);
  if (file == INVALID_HANDLE_VALUE) Fail(target_, GetLastError());
  temporary_ = name;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  stream_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
  // libjpeg hands over 4 KB at a time; a larger buffer writes a screen
  // picture in a few calls rather than seventy.
  if (stream_) std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
  if (!stream_) {
    if (fd >= 0) _close(fd);
    DeleteFileW(name.c_str());
    Fail(target_, ERROR_NOT_ENOUGH_MEMORY);
  }
}

ReplacingFile::~ReplacingFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_) DeleteFileW(temporary_.c_str());
}

void ReplacingFile::Commit() {
  // On disk before it takes the old file's place: after a power cut the
  // name holds the old picture or the new one, never an empty file.
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) &&
                       FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))));
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) Fail(target_, ERROR_WRITE_FAULT);
  const std::wstring target = win::LongPath(target_);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // Windows refuses to replace a read-only file; Wine 8 would replace it.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Fail(target_, ERROR_ACCESS_DENIED);
  }
  // A scanner or a sync client that has just opened either file holds it for
  // a moment: that is no reason to fail the save.
  const DWORD start = GetTickCount();
  while (!TakePlace(temporary_, target, attributes)) {
    const DWORD error = GetLastError();
    if (!IsMomentary(error) || GetTickCount() - start >= kRetryForMs) Fail(target_, error);
    Sleep(kRetryEveryMs);
  }
  committed_ = true;
}

}  // namespace zandor
