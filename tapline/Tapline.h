#pragma once

// The input-hook library. While on, it notifies Zandor's main window (class
// TfrmZandorMain, in the caller's process) with WM_USER + 1, posted: wParam 3
// records the screen position in lParam (x low word, y high word), wParam 1
// replays the click slot in lParam. The gestures are in Gestures.h.

#ifdef TAPLINE_BUILD
#define TAPLINE_API extern "C" __declspec(dllexport)
#else
#define TAPLINE_API extern "C" __declspec(dllimport)
#endif

// Switch the library on and off; nonzero when done (0: the hooks could not be
// installed, the program runs without macros). Either may be called twice and
// in any order; not from a DllMain, as they start and join a thread.
TAPLINE_API int sethook(void);
TAPLINE_API int removehook(void);
