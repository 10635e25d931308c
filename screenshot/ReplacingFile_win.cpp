// ReplacingFile on Windows: wide paths end to end, so any name the save
// dialog accepts can be written.

#include <windows.h>

#include <cstdio>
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

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : L".";
  // GetTempFileNameW creates the file under a name nobody else holds.
  wchar_t name[MAX_PATH];
  if (!GetTempFileNameW(folder.c_str(), L"zsh", 0, name)) Fail(target_, GetLastError());
  temporary_ = name;
  stream_ = _wfopen(name, L"wb");
  if (!stream_) {
    const DWORD error = GetLastError();
    DeleteFileW(name);
    Fail(target_, error ? error : ERROR_ACCESS_DENIED);
  }
}

ReplacingFile::~ReplacingFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_) DeleteFileW(temporary_.c_str());
}

void ReplacingFile::Commit() {
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) Fail(target_, ERROR_WRITE_FAULT);
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Fail(target_, GetLastError());
  }
  committed_ = true;
}

}  // namespace zandor
