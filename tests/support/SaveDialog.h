#pragma once

// The common save dialog of a program under test, found and filled in as the
// user does: the name typed into its file name box, Save or Cancel pressed,
// its prompts answered.

#include <windows.h>

#include <string>

#include "tests/support/Harness.h"

namespace zandor::e2e {

// The file name box of the common save dialog (cmb13).
inline constexpr int kFileNameBox = 0x047C;

// The first child window of a class, at any depth; null when there is none.
HWND FindChild(HWND parent, const wchar_t* windowClass);

// A visible save dialog of the process, or null.
HWND FindSaveDialog(const Process& process);
HWND WaitSaveDialog(const Process& process);  // throws on timeout, naming the window in front
HWND FileNameEdit(HWND dialog);               // the edit box inside the file name box

// Types a name and presses Save, or Cancel (and waits until the dialog is gone).
void Save(HWND dialog, const std::wstring& name);
void Cancel(HWND dialog);
// A button of the dialog or of one of its prompts, as the user clicks it.
void Press(HWND dialog, int button);
void WaitGone(HWND window);  // throws on timeout
// Waits until the dialog has closed and its owner answers a sent message
// again: a window answers one only from its message loop, so whatever the
// owner did after the dialog has ended.
void WaitClosedAndOwnerIdle(HWND dialog, HWND owner);

// A message box of the process that `owner` owns (the dialog's prompt, or
// the program's own box over its window); throws on timeout.
HWND WaitBoxOwnedBy(const Process& process, HWND owner);

}  // namespace zandor::e2e
