#pragma once

// The input-hook library. While on, it notifies Zandor's main window (class
// TfrmZandorMain) with WM_USER + 1: wParam 3 records the screen position in
// lParam (x low word, y high word), wParam 1 replays the click slot in lParam.

#ifdef TAPLINE_BUILD
#define TAPLINE_API extern "C" __declspec(dllexport)
#else
#define TAPLINE_API extern "C" __declspec(dllimport)
#endif

// Switch the library on and off; nonzero when done. The caller ignores it.
TAPLINE_API int sethook(void);
TAPLINE_API int removehook(void);
