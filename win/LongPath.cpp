/*
 * Has Windows make a path absolute, then puts the long prefix before it.
 */
#include "LongPath.h"

#include <windows.h>

namespace zandor::win {

std::wstring LongPath(const std::wstring& given) {
  if (given.starts_with(L"\\\\?\\")) return given;
  // This size counts the terminating null; the next call's length does not, so the resize drops
  // it.
  std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  if (full.empty()) return given;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace zandor::win
