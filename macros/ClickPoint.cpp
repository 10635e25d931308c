#include "ClickPoint.h"

namespace zandor {

ClickPoint UnpackScreenPoint(uint32_t packed) {
  return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

uint32_t PackClientPoint(ClickPoint point) {
  return (static_cast<uint32_t>(point.y) & 0xFFFF) << 16 | (static_cast<uint32_t>(point.x) & 0xFFFF);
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
