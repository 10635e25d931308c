#pragma once

// What Tapline.dll and Zandor.exe agree on: while the library is on, it posts
// kHookNotify to the window that sethook was given, Zandor's main window (of
// class kZandorMainClass).
//   wParam kRecord: lParam is the screen position under the pointer (PackPoint);
//   wParam kReplay: lParam is the click slot, 1 to 3.
// Pure constants, so the library, the program and the tests all include this.

#include <cstdint>

namespace tapline {

inline constexpr wchar_t kZandorMainClass[] = L"TfrmZandorMain";

inline constexpr unsigned kHookNotify = 0x0400 + 1;  // WM_USER + 1
inline constexpr unsigned kReplay = 1;
inline constexpr unsigned kRecord = 3;

// A screen point as the message carries it: x in bits 0 to 15, y in bits 16
// to 31, each the low 16 bits of the signed value (MAKELPARAM).
constexpr std::uint32_t PackPoint(int x, int y) {
  return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
}

}  // namespace tapline
