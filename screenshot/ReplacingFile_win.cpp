// ReplacingFile on Windows: wide paths end to end, so any name the save
// dialog accepts can be written.

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ReplacingFile.h"

namespace zandor {
namespace {

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  if (wide.empty()) wide = L"Error " + std::to_wstring(error);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

[[noreturn]] void Fail(const std::filesystem::path& target, DWORD error) {
  const std::u8string name = target.u8string();
  throw std::runtime_error("Cannot create file \"" + std::string(name.begin(), name.end()) + "\". " +
                           SystemMessage(error));
}

// The path in the form that lifts MAX_PATH from the file functions: whole,
// with no "." or "..", behind \\?\ (\\?\UNC\ for a share).
std::wstring LongPath(const std::filesystem::path& path) {
  const std::wstring given = path.wstring();
  if (given.starts_with(L"\\\\?\\")) return given;
  std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  if (full.empty()) return given;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Creates a file under a name of the GetTempFileNameW pattern (zshXXXX.tmp)
// that nobody else holds. GetTempFileNameW itself takes no folder longer
// than MAX_PATH.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& name) {
  const DWORD start = GetTickCount();
  for (DWORD i = 0; i < 0x10000; ++i) {
    wchar_t suffix[16];
    swprintf(suffix, std::size(suffix), L"\\zsh%04X.tmp", static_cast<unsigned>((start + i) & 0xFFFF));
    name = folder + suffix;
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  const std::wstring folder = LongPath(target_.has_parent_path() ? target_.parent_path() : L".");
  std::wstring name;
  const HANDLE file = CreateTemporary(folder, name);
  if (file == INVALID_HANDLE_VALUE) Fail(target_, GetLastError());
  temporary_ = name;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  stream_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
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
  if (!MoveFileExW(temporary_.c_str(), LongPath(target_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Fail(target_, GetLastError());
  }
  committed_ = true;
}

}  // namespace zandor
