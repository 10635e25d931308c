#pragma once

// The input-hook library. While on, it posts its notifications to the window
// it was given, Zandor's main window (HookMessages.h); the gestures are in
// Gestures.h.

#include <windows.h>

#ifdef TAPLINE_BUILD
#define TAPLINE_API extern "C" __declspec(dllexport)
#else
#define TAPLINE_API extern "C" __declspec(dllimport)
#endif

// Switch the library on, telling it the window to notify (a later call while on
// tells another), and off; nonzero when done (0: the hooks could not be
// installed, the program runs without macros). Either may be called twice and
// in any order; not from a DllMain, as they start and join a thread.
TAPLINE_API int sethook(HWND notify);
TAPLINE_API int removehook(void);
