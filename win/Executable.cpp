/*
 * Asks Windows for the running program's path afresh at each call, and cuts the folder from it.
 */
#include "Executable.h"

#include <windows.h>

namespace zandor::win {

std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A cut-off path returns the whole buffer size, so only a smaller length is complete.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut off: a longer path than the buffer
  }
}

std::wstring ExecutableFolder() {
  const std::wstring path = ExecutablePath();
  return path.substr(0, path.find_last_of(L"\\/:") + 1);
}

}  // namespace zandor::win
