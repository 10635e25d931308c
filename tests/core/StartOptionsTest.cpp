/*
 * Hands made-up command lines to StartOptionsOf and checks the journal's clock and disk delay it
 * reads, which stay unset and 0 when an argument is missing or not understood.
 */
#include "app/StartOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zandor {
namespace {

StartOptions Of(std::vector<const wchar_t*> args) {
  // The program's own name takes place 0, as in a real argument list, so the arguments under test
  // start at 1.
  args.insert(args.begin(), L"Zandor.exe");
  return StartOptionsOf(static_cast<int>(args.size()), args.data());
}

TEST(StartOptions, NoneGivenKeepTheLocalTimeAndTheDiskAsItIs) {
  const StartOptions options = Of({});
  EXPECT_FALSE(options.journalClock.has_value());
  EXPECT_EQ(options.journalDiskMs, 0u);
}

TEST(StartOptions, BothAreRead) {
  const StartOptions options = Of({L"--journal-disk-ms=200", L"--journal-clock=2026-12-17 23:59:57"});
  ASSERT_TRUE(options.journalClock.has_value());
  const journal::Stamp& clock = *options.journalClock;
  EXPECT_EQ(std::vector<int>(
                {clock.year, clock.month, clock.day, clock.time.hour, clock.time.minute, clock.time.second}),
            std::vector<int>({2026, 12, 17, 23, 59, 57}));
  EXPECT_EQ(options.journalDiskMs, 200u);
}

// Whatever else a shortcut passes, and a value not understood, leave the
// journal as the player's.
TEST(StartOptions, AnythingElseIsPassedOver) {
  // A value must be right from end to end: "20ms" does not pass as 20, hour 24 and month 13 are
  // out of range, and 9999999999 is more than 32 bits hold. The two leading dashes are part of the
  // name.
  const wchar_t* const kNotUnderstood[] = {
      L"--journal-clock=2026-12-17T23:59:57",
      L"--journal-clock=2026-12-17 23:59",
      L"--journal-clock=2026-13-17 23:59:57",
      L"--journal-clock=2026-12-17 24:00:00",
      L"--journal-clock=2026-12-1x 23:59:57",
      L"--journal-clock=",
      L"--journal-disk-ms=",
      L"--journal-disk-ms=-5",
      L"--journal-disk-ms=20ms",
      L"--journal-disk-ms=9999999999",
      L"--journal-clock",
      L"journal-disk-ms=200",
      L"/journal-disk-ms=200",
      L"C:\\Games\\Рыбалка",
  };
  for (const wchar_t* arg : kNotUnderstood) {
    const StartOptions options = Of({arg});
    // Both options are checked for each argument, so a refused one may not disturb the other
    // either.
    EXPECT_FALSE(options.journalClock.has_value()) << arg;
    EXPECT_EQ(options.journalDiskMs, 0u) << arg;
  }
}

}  // namespace
}  // namespace zandor
