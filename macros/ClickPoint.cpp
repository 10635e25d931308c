/*
 * Does the arithmetic for click points: recording unpacks a screen position and scales its offset
 * to game pixels, replaying packs the stored point.
 */
#include "ClickPoint.h"

namespace zandor {

ClickPoint UnpackScreenPoint(uint32_t packed) {
  return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

uint32_t PackClientPoint(ClickPoint point) {
  // Without the mask on x, the sign bits of a negative x would overwrite y's half.
  return (static_cast<uint32_t>(point.y) & 0xFFFF) << 16 | (static_cast<uint32_t>(point.x) & 0xFFFF);
}

namespace {

int32_t Scale(int32_t value, int numerator, int denominator) {
  const int64_t product = int64_t{value} * numerator;
  const int64_t half = denominator / 2;
  // Division truncates toward zero, so half is added with the product's sign: 1 at 96/192 gives
  // (96 + 96) / 192 = 1, and -1 gives -1.
  return static_cast<int32_t>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

ClickPoint ToGamePixels(ClickPoint physical, GameView view, int gameDpi, int monitorDpi) {
  if (view == GameView::kPhysical || gameDpi <= 0 || monitorDpi <= 0) return physical;
  return {Scale(physical.x, gameDpi, monitorDpi), Scale(physical.y, gameDpi, monitorDpi)};
}

int32_t ChooseSlot(bool numpad1, bool numpad2, bool numpad3) {
  int32_t slot = 1;
  if (numpad1) slot = 1;
  if (numpad2) slot = 2;
  if (numpad3) slot = 3;
  return slot;
}

std::optional<SlotKeys> KeysOfSlot(int32_t slot) {
  if (slot < 1 || slot > 3) return std::nullopt;
  const std::string n = std::to_string(slot);
  return SlotKeys{"X" + n, "Y" + n};
}

}  // namespace zandor
