#pragma once

// The pure parts of the click macros: how a point travels in a message
// parameter, which slot the held number pad keys choose, and the slot's keys
// in the settings file.

#include <cstdint>
#include <optional>
#include <string>

#include "game/GameView.h"

namespace zandor {

struct ClickPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ClickPoint&) const = default;
};

// A screen position packed as Windows does (x in the low 16 bits, y in the
// high ones), each half read as a signed 16-bit number: screen coordinates
// left of or above the main monitor are negative.
ClickPoint UnpackScreenPoint(uint32_t packed);

// x and y in one message parameter, each as its low 16 bits, so that a
// negative value travels as its 16-bit two's complement.
uint32_t PackClientPoint(ClickPoint point);

// An offset from the game's click target, measured in physical pixels, in
// the game's own pixels, those in which it takes a posted click. Where the
// game measured its design size in physical pixels, they are its own. Where
// it measured it in design pixels or in the system's, its own are `gameDpi`
// (96 for a DPI-unaware game that Windows stretches, the system's for a
// system-aware one, the DPI it lays itself out for otherwise) to the
// `monitorDpi` of the screen it is on. Rounded as MulDiv rounds, half
// away from zero; a DPI of 0 (not known) leaves the offset as it is.
ClickPoint ToGamePixels(ClickPoint physical, GameView view, int gameDpi, int monitorDpi);

// Slot 1 unless a number pad key 1 to 3 is held; a later key wins.
int32_t ChooseSlot(bool numpad1, bool numpad2, bool numpad3);

struct SlotKeys {
  std::string x, y;  // "X1" and "Y1" for slot 1
};

// The settings keys of slot 1, 2 or 3; nothing for any other slot.
std::optional<SlotKeys> KeysOfSlot(int32_t slot);

}  // namespace zandor
