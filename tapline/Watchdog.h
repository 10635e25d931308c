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

// True when the system saw input (`lastInput`) that the hooks, whose last
// event came at `lastHooked`, have not seen for `grace` ms by `now`: an event
// on its way to the hook procedures is not lost yet.
constexpr bool HooksDropped(std::uint32_t lastInput, std::uint32_t lastHooked, std::uint32_t now,
                            std::uint32_t grace) {
  const auto unseen = static_cast<std::int32_t>(lastInput - lastHooked);
  const auto waited = static_cast<std::int32_t>(now - lastInput);
  return unseen > static_cast<std::int32_t>(kTickSlack) && waited >= static_cast<std::int32_t>(grace);
}

}  // namespace tapline
