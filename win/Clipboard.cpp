/*
 * Copies the text into a movable global block first and opens the clipboard only afterwards, so it
 * is held briefly. Ownership of the block passes to the system only if SetClipboardData succeeds;
 * the other paths free it.
 */
#include "Clipboard.h"

#include <cstring>
#include <stdexcept>

namespace zandor::win {
namespace {

// Another program may hold the clipboard for a moment.
constexpr int kOpenTries = 20;
constexpr DWORD kOpenPauseMs = 10;

class OpenedClipboard {
 public:
  // Twenty tries with 10 ms pauses wait roughly 200 ms before throwing. A throwing constructor
  // runs no destructor, so CloseClipboard is called only after a successful open.
  explicit OpenedClipboard(HWND owner) {
    for (int i = 0; i < kOpenTries && !open_; ++i) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(kOpenPauseMs);
    }
    if (!open_) throw std::runtime_error("Буфер обмена занят другой программой");
  }
  ~OpenedClipboard() { CloseClipboard(); }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

 private:
  bool open_ = false;
};

}  // namespace

void CopyToClipboard(HWND owner, std::wstring_view text) {
  // One extra wchar_t holds the terminator, which a string_view need not have.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw std::bad_alloc();
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  GlobalUnlock(memory);
  try {
    OpenedClipboard clipboard(owner);
    EmptyClipboard();
    // The clipboard owns the memory once it is set.
    if (SetClipboardData(CF_UNICODETEXT, memory)) return;
  } catch (...) {
    GlobalFree(memory);
    throw;
  }
  GlobalFree(memory);
  throw std::runtime_error("Не удалось поместить текст в буфер обмена");
}

}  // namespace zandor::win
