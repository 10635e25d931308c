#pragma once

// Real pointer and keyboard input, as the user's hand gives it: SendInput
// from the test's own process, and xdotool on the X display, whose events the
// low-level hooks see as the hardware's.

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zandor::e2e {

// How a key event follows the one before it.
enum class Pace {
  kHand,        // a moment later, so that each is seen on its own
  kBackToBack,  // at once, as the auto-repeated downs of a held key come
};

// One key down or up (a character when `unicode` is given).
void SendKey(WORD key, WORD unicode, bool up, Pace pace = Pace::kHand);
// Presses the keys in order and lets them go in reverse: {VK_MENU, VK_F4}.
void PressKeys(std::initializer_list<WORD> keys);
void TypeText(std::string_view utf8);

void ClickAt(POINT at, bool rightButton = false);
// Presses the left mouse button at one screen point, moves the mouse in small
// steps to another and lets the button go there; or only moves it.
void Drag(POINT from, POINT to, bool pressed = true);

// Keys held down for its lifetime, as the user's hand holds them: each is
// down for the whole system (GetAsyncKeyState) once the constructor returns.
// The keys go to the window in front, as the hand's do.
class HeldKeys {
 public:
  explicit HeldKeys(std::vector<WORD> keys);
  ~HeldKeys() { LetGo(keys_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

  // Lets the keys go and waits until they are up for the whole system.
  static void LetGo(const std::vector<WORD>& keys);

 private:
  std::vector<WORD> keys_;
};

// --- xdotool ---------------------------------------------------------------------

// Starts xdotool with `args` on the X display (Debian's /usr/bin/xdotool, as
// drive Z: shows it); Wine gives no handle to wait on for a Unix program.
inline constexpr wchar_t kXdotool[] = L"Z:\\usr\\bin\\xdotool";
void StartXdotool(const std::wstring& args);
// xdotool's command that moves the pointer to a point of the X screen
// (physical pixels).
std::wstring PointerTo(POINT at);
// The top-level window that holds the X input focus, where xdotool's keys
// go; null when no window of this Wine holds it. Wine moves the X focus
// after the activation it follows, when the window's thread gets to it.
HWND XInputFocus();

}  // namespace zandor::e2e
