#pragma once

// The player's gestures, decided event by event without any window: the hook
// procedures translate an event, ask here, post what comes back and swallow
// what is asked to be swallowed.
//
//   record: a middle button click at the pointer (Zandor picks the slot from
//           the number pad keys 1 to 3 held at that moment);
//   replay: F6, F7, F8 for slots 1, 2, 3; once per press, not per auto-repeat.
//
// A gesture acts only when `canAct` holds (the game in front, for a click the
// pointer over it, and Zandor's main window there); it is asked only for the
// down of a new gesture, so ordinary input and the rest of a gesture never pay
// for it. The up of a gesture goes
// the way its down went, so nobody ever sees half of one.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "HookMessages.h"

namespace tapline {

// Virtual-key codes of the replay keys (VK_F6 to VK_F8).
inline constexpr unsigned kFirstReplayKey = 0x75;
inline constexpr int kSlots = 3;

struct Notification {
  unsigned code;        // wParam
  std::uint32_t value;  // lParam
  bool operator==(const Notification&) const = default;
};

struct Decision {
  bool swallow = false;
  std::optional<Notification> notify;
  bool operator==(const Decision&) const = default;
};

constexpr bool IsReplayKey(unsigned vk) { return vk - kFirstReplayKey < static_cast<unsigned>(kSlots); }

class Gestures {
 public:
  // A middle button down or up at screen point (x, y).
  template <typename CanAct>
  Decision Middle(bool down, int x, int y, CanAct&& canAct) {
    if (!down) return {std::exchange(middleTaken_, false), std::nullopt};
    // A second down without an up in between (an up lost to a hook above us)
    // starts afresh.
    middleTaken_ = canAct();
    if (!middleTaken_) return {};
    return {true, Notification{kRecord, PackPoint(x, y)}};
  }

  // A key down (auto-repeat included) or up; anything but F6 to F8 passes.
  template <typename CanAct>
  Decision Key(unsigned vk, bool down, CanAct&& canAct) {
    if (!IsReplayKey(vk)) return {};
    Press& press = keys_[vk - kFirstReplayKey];
    if (!down) return {std::exchange(press, Press::kUp) == Press::kTaken, std::nullopt};
    if (press != Press::kUp) return {press == Press::kTaken, std::nullopt};  // auto-repeat
    press = canAct() ? Press::kTaken : Press::kPassed;
    if (press == Press::kPassed) return {};
    return {true, Notification{kReplay, vk - kFirstReplayKey + 1}};
  }

 private:
  enum class Press { kUp, kPassed, kTaken };

  bool middleTaken_ = false;
  std::array<Press, kSlots> keys_{};
};

}  // namespace tapline
