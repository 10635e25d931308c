#pragma once

// The hook thread's watchdog question, without any window: have the hooks
// been dropped? Windows 7 and later remove a low-level hook whose procedure
// once overran LowLevelHooksTimeout, without a word; the hooks then simply
// stop seeing input that the system still sees.
//
// All times are tick counts in milliseconds (GetTickCount, GetLastInputInfo),
// which wrap every 49.7 days; they are compared by their difference only.

#include <cstdint>

namespace tapline {

// The hook procedures note GetTickCount as an event reaches them, the system
// its own time of the same event; under Wine the two were seen a tick apart.
inline constexpr std::uint32_t kTickSlack = 20;
// Longer than an event takes to reach the hook procedures on a busy machine.
inline constexpr std::uint32_t kGrace = 250;

// After a reinstall that brought nothing (while an elevated window, the lock
// screen or a UAC prompt has the input, the system sees input that no
// low-level hook is shown), the next one waits this long, doubled after each
// further one up to the most.
inline constexpr std::uint32_t kBackOffFirst = 1000;
inline constexpr std::uint32_t kBackOffMost = 4000;

// True when input that the system had seen by the watchdog's last check
// (`input`, read at `lastCheck`) came after the hooks' last event
// (`lastHooked`) and the watchdog has waited `grace` ms since that check: an
// event on its way to the hook procedures is not lost yet. Measured from the
// check, not from the input, so that input that keeps coming does not put
// the answer off.
constexpr bool HooksDropped(std::uint32_t input, std::uint32_t lastHooked, std::uint32_t lastCheck,
                            std::uint32_t now, std::uint32_t grace) {
  const auto unseen = static_cast<std::int32_t>(input - lastHooked);
  const auto waited = static_cast<std::int32_t>(now - lastCheck);
  return unseen > static_cast<std::int32_t>(kTickSlack) && waited >= static_cast<std::int32_t>(grace);
}

// The watchdog of the hook thread: asked at each of its ticks whether to
// install the hooks again, told each time they went in.
class Watchdog {
 public:
  // The hooks went in at `now`; what the system saw before is no loss of theirs.
  void Installed(std::uint32_t now) {
    installedAt_ = now;
    lastCheck_ = now;
    inputAtLastCheck_ = now;
  }

  // `lastInput`: the system's last input (GetLastInputInfo); `lastHooked`:
  // the hooks' last event, or when they went in.
  bool Check(std::uint32_t lastInput, std::uint32_t lastHooked, std::uint32_t now) {
    // A tick that came early keeps the last check's reading for the next.
    if (static_cast<std::int32_t>(now - lastCheck_) < static_cast<std::int32_t>(kGrace)) return false;
    const bool dropped = HooksDropped(inputAtLastCheck_, lastHooked, lastCheck_, now, kGrace);
    lastCheck_ = now;
    inputAtLastCheck_ = lastInput;
    if (!dropped) return false;
    const bool broughtNothing = static_cast<std::int32_t>(lastHooked - installedAt_) <= 0;
    if (broughtNothing && static_cast<std::int32_t>(now - installedAt_) < static_cast<std::int32_t>(Hold())) {
      return false;
    }
    fruitless_ = broughtNothing ? fruitless_ + 1 : 0;
    return true;
  }

 private:
  // How long after a reinstall that brought nothing the next one waits.
  std::uint32_t Hold() const {
    const std::uint32_t hold = kBackOffFirst << (fruitless_ < 8 ? fruitless_ : 8);
    return hold < kBackOffMost ? hold : kBackOffMost;
  }

  std::uint32_t installedAt_ = 0;
  std::uint32_t lastCheck_ = 0;
  std::uint32_t inputAtLastCheck_ = 0;
  std::uint32_t fruitless_ = 0;  // reinstalls in a row that brought nothing
};

}  // namespace tapline
