#pragma once

// Lifting the system's foreground lock timeout for one step of bringing a
// window to the front, and setting it back. No Windows header: the system's
// calls come in as functions, so the rule is tested natively too.

#include <cstdint>
#include <optional>

namespace zandor {

// `read` gives the timeout, or nothing when the system would not say;
// `set` sets it; `bring` is the step that needs it lifted. A timeout that
// could not be read could not be set back either: it is left as it is.
template <typename Read, typename Set, typename Bring>
void WithForegroundLockLifted(Read read, Set set, Bring bring) {
  const std::optional<std::uint32_t> old = read();
  if (old) set(0u);
  bring();
  if (old) set(*old);
}

}  // namespace zandor
