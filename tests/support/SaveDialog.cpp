/*
 * Finds a program's save dialog by polling its windows, then drives it with messages to its
 * controls. The save dialog and message boxes share the class "#32770", so the presence of the
 * file name box tells them apart. A save runs from WaitSaveDialog through Save to
 * WaitClosedAndOwnerIdle, with WaitBoxOwnedBy and Press between them when a prompt comes up.
 */
#include "tests/support/SaveDialog.h"

namespace zandor::e2e {

HWND FindChild(HWND parent, const wchar_t* windowClass) {
  struct Search {
    const wchar_t* windowClass;
    HWND found;
  } search{windowClass, nullptr};
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        if (ClassName(window) == ToUtf8(s.windowClass)) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindSaveDialog(const Process& process) {
  for (HWND dialog : process.Windows(L"#32770")) {
    if (GetDlgItem(dialog, kFileNameBox) && IsWindowVisible(dialog)) return dialog;
  }
  return nullptr;
}

HWND WaitSaveDialog(const Process& process) {
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = FindSaveDialog(process)) != nullptr; })) {
    HWND front = GetForegroundWindow();
    Fail("no save dialog; in front: " + ClassName(front) + " \"" + Text(front) + "\", " +
         std::to_string(process.Windows(L"#32770").size()) + " dialogs");
  }
  return dialog;
}

HWND FileNameEdit(HWND dialog) {
  HWND edit = FindChild(GetDlgItem(dialog, kFileNameBox), L"Edit");
  if (!edit) Fail("the save dialog has no file name box");
  return edit;
}

// Returns without waiting for the dialog to close, since a prompt may come up first and need an
// answer.
void Save(HWND dialog, const std::wstring& name) {
  SetText(FileNameEdit(dialog), ToUtf8(name));
  Press(dialog, IDOK);
}

void Cancel(HWND dialog) {
  Press(dialog, IDCANCEL);
  WaitGone(dialog);
}

void Press(HWND dialog, int button) {
  // Posted, not sent: a sent message would hold the test until the handler ended, and a modal
  // prompt opened there could then never be answered.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

void WaitGone(HWND window) {
  if (!WaitFor([&] { return !IsWindow(window); })) Fail("the dialog did not close");
}

void WaitClosedAndOwnerIdle(HWND dialog, HWND owner) {
  WaitGone(dialog);
  DWORD_PTR result = 0;
  // WM_NULL asks nothing of the owner; only the reply matters, waited for at most 10 seconds.
  SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

HWND WaitBoxOwnedBy(const Process& process, HWND owner) {
  HWND box = nullptr;
  const bool found = WaitFor([&] {
    for (HWND w : process.Windows(L"#32770")) {
      // The save dialog can have the same owner, so a window with a file name box is passed over.
      if (GetWindow(w, GW_OWNER) == owner && IsWindowVisible(w) && !GetDlgItem(w, kFileNameBox)) box = w;
    }
    return box != nullptr;
  });
  if (!found) Fail("no message box");
  return box;
}

}  // namespace zandor::e2e
