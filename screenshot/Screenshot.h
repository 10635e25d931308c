#pragma once

// Win+Up: the foreground window captured, the main window brought to the
// front, and the capture saved as a JPEG where the user chooses.

#include <windows.h>

#include "screenshot/SaveDialog.h"

namespace zandor {

inline constexpr UINT kScreenshotHotKeyModifiers = MOD_WIN;
inline constexpr UINT kScreenshotHotKeyKey = VK_UP;

// Reads the Windows version that ForceForegroundWindow goes by; once, at
// start-up.
void ReadWindowsVersion();

// Captures the foreground window and offers `saveDialog`, owned by
// `mainWindow`; on confirmation writes the JPEG. `busy` (ScreenshotBusy) is
// true from the first step to the last, however the capture ends; a capture
// asked for while one is under way (its dialog open) is not started.
// Throws on a failed capture or save.
void TakeScreenshot(HWND mainWindow, TSaveDialog& saveDialog, bool& busy);

// Brings `window` to the front; true when it is the foreground window at the end.
bool ForceForegroundWindow(HWND window);

}  // namespace zandor
