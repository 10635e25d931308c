/*
 * Converts text between wide strings and code pages by calling Windows twice, once for the length
 * and once to fill a string of that size. ToWide and FromWide let Windows substitute what it
 * cannot convert, while ToAnsiExactly then gives nothing. The application title is cut from the
 * executable's path.
 */
#include "WinText.h"

#include "Executable.h"

namespace zandor::win {

std::wstring ToWide(std::string_view text, UINT codePage) {
  // Windows treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring out(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

std::string FromWide(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string out(WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), static_cast<int>(out.size()), nullptr,
                      nullptr);
  return out;
}

std::optional<std::string> ToAnsiExactly(std::wstring_view text) {
  // Empty text is an exact conversion; further down, a length of 0 means failure.
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  if (GetACP() == CP_UTF8) {
    // Windows refuses WC_NO_BEST_FIT_CHARS and the lost-character flag for
    // UTF-8 (Wine 8 takes them); it spells every character but a lone surrogate.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0,
                                           nullptr, nullptr);
    if (length == 0) return std::nullopt;
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, out.data(), length, nullptr, nullptr);
    return out;
  }
  BOOL lost = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &lost);
  if (lost || length == 0) return std::nullopt;
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), length, nullptr, &lost);
  return out;
}

std::wstring WindowText(HWND hwnd) {
  // One place more for the terminating null, which the resize then drops.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

const std::wstring& ApplicationTitle() {
  // Built at the first call and kept, so the returned reference stays valid until the program
  // ends.
  static const std::wstring title = [] {
    const std::wstring path = ExecutablePath();
    std::wstring_view name(path);
    // With no separator, npos + 1 wraps to 0 and the whole path is the name. C:\Tools\MY.APP.EXE
    // gives MY.APP.EXE here, then MY, then My.
    name = name.substr(name.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring t(name);
    if (t.size() > 1) CharLowerBuffW(t.data() + 1, static_cast<DWORD>(t.size() - 1));
    return t;
  }();
  return title;
}

}  // namespace zandor::win
