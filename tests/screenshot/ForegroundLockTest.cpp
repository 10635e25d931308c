// Lifting the foreground lock timeout and setting it back: the system's
// calls in order. Wine 8 cannot be made to refuse the timeout's reading.

#include "screenshot/ForegroundLock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace zandor {
namespace {

struct LockCase {
  const char* name;
  std::optional<std::uint32_t> timeout;  // as read; nothing: the reading failed
  const char* calls;
};
void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class ForegroundLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(ForegroundLockTest, SetsBackWhatItRead) {
  std::string calls;
  WithForegroundLockLifted([&] { return GetParam().timeout; },
                           [&](std::uint32_t t) { calls += "set " + std::to_string(t) + ", "; },
                           [&] { calls += "bring, "; });
  EXPECT_EQ(calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, ForegroundLockTest,
                         ::testing::Values(LockCase{"Windows", 200000u, "set 0, bring, set 200000, "},
                                           LockCase{"AlreadyNone", 0u, "set 0, bring, set 0, "},
                                           LockCase{"NotRead", std::nullopt, "bring, "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zandor
