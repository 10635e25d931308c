#pragma once

// How tests and tools drive the simulated game: WM_COPYDATA sent to its main
// window, dwData the command, the data UTF-8 text (no terminating zero needed).
// SendMessage returns 1 when the command was done, 0 otherwise.

#include <cstdint>

namespace simgame {

// A realistic Windows Forms class name; the locator looks for the middle part.
inline constexpr wchar_t kGameClass[] = L"WindowsForms10.Window.8.app.0.141b42a_r9_ad1";
// In 96-DPI pixels; with --scaled the game lays itself out for the screen's
// DPI (1320 x 1095 at 144 DPI), as a game that scales itself does.
inline constexpr int kGameOuterWidth = 880;
inline constexpr int kGameOuterHeight = 730;

// The feed changes in one step per command (kSetLines and a push of a line
// alike) and per burst of generated lines: the game draws the new state on
// the lower of two identical feed panels at client point (1, 1) and then
// raises it, so a reader that finds the uppermost panel and reads its four
// lines never sees half a change. Changes come at least 20 ms apart.
enum Command : uintptr_t {
  kPushLine = 1,     // data: one line; it enters at the top, the others move down
  kSetLines = 2,     // data: up to four lines separated by '\n', top line first
  kMinimize = 3,     // no data
  kRestore = 4,      // no data
  kClose = 5,        // no data
  kClearClicks = 6,  // no data: forgets the clicks and middle button messages received so far
  kPause = 7,        // no data: stops generated catches (random or script)
  kResume = 8,       // no data
  // The game shows another screen: its feed moves out of the top band, which
  // then holds nothing (no data) or an empty panel of that screen ("panel").
  kFeedAway = 9,
  kFeedBack = 10,  // no data: the feed at the top again
  kMark = 11,      // data: a text written into the --log file as "#" and the text
  // data: milliseconds in decimal digits, 1 to 60000. The four lines go empty
  // and after that time come back as they were, each time written as any
  // change is (line by line with --stepwise); nothing goes into the --log file.
  kBlank = 12,
};

// The click target (the child at client point (1, 110)) has the window text
// "Щелчки: N" followed by " x,y" for each click received, oldest first: the
// client coordinates of each WM_LBUTTONDOWN followed by a WM_LBUTTONUP at the
// same point, and "/F" behind them when the two messages' wParams, or-ed
// together, are F rather than 0. Its control ID is kClickTargetId.
inline constexpr int kClickTargetId = 500;
// A label in the click target's lower right corner, its child of control ID
// kMiddleButtonId, has the text "Средняя кнопка: N": N middle button downs
// and ups, each counted, that the click target received.
inline constexpr int kMiddleButtonId = 501;

}  // namespace simgame
