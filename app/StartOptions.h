#pragma once

// What a test or a benchmark asks of Zandor.exe on its command line when it
// starts it; the player gives none of it:
//   "--journal-clock=2026-12-17 23:59:57"  the journal's clock starts there
//                                          and runs on (quoted: it has a blank)
//   --journal-disk-ms=200                  the journal's disk takes at least
//                                          that long a write
// Anything else on the command line is passed over, as it always was, and so
// is a value not understood.

#include <cstdint>
#include <optional>

#include "journal/JournalQueue.h"

namespace zandor {

struct StartOptions {
  std::optional<journal::Stamp> journalClock;
  uint32_t journalDiskMs = 0;
};

// From the program's arguments as main gets them, argv[0] its own name.
StartOptions StartOptionsOf(int argc, const wchar_t* const* argv);

}  // namespace zandor
