// Drives the feed's counting with schedules made from the fuzzer's bytes:
// any schedule that counts a catch twice, or loses one the promise covers,
// stops the run and prints itself. Build with the fuzz preset.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "tests/model/FeedModel.h"

namespace {

using namespace zandor::feedmodel;

constexpr int64_t kMs = 1000;

Schedule FromBytes(FuzzedDataProvider& in) {
  Schedule s;
  s.order = in.ConsumeBool() ? Order::kTopFirst : Order::kBottomFirst;
  s.windowsTimers = in.ConsumeBool();
  s.stepPhaseMicros = in.ConsumeIntegralInRange<int64_t>(0, 15'624);
  s.startMicros = in.ConsumeIntegralInRange<int64_t>(0, 200 * kMs);
  int64_t at = 500 * kMs;
  const int catches = in.ConsumeIntegralInRange(1, 40);
  for (int c = 0; c < catches && in.remaining_bytes() > 0; ++c) {
    at += in.ConsumeIntegralInRange<int64_t>(0, 400 * kMs);
    Catch ct{at, in.ConsumeIntegralInRange(0, 1), {}};
    for (int64_t& gap : ct.gapsMicros) gap = in.ConsumeIntegralInRange<int64_t>(0, kMaxGapMicros);
    s.catches.push_back(ct);
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0:
        s.actions.push_back(
            {at + in.ConsumeIntegralInRange<int64_t>(-100 * kMs, 100 * kMs),
             static_cast<Act>(in.ConsumeIntegralInRange(0, static_cast<int>(Act::kGameAnew)))});
        break;
      case 1:
        s.stalls.push_back({at + in.ConsumeIntegralInRange<int64_t>(-100 * kMs, 100 * kMs),
                            in.ConsumeIntegralInRange<int64_t>(1, 100 * kMs)});
        break;
      default:
        break;
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const Schedule s = FromBytes(in);
  const Outcome out = Simulate(s);
  if (!out.faults.empty()) {
    std::fputs(Describe(s).c_str(), stderr);
    for (const std::string& fault : out.faults) std::fprintf(stderr, "  %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
