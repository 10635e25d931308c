// Drives the feed's counting with schedules made from the fuzzer's bytes:
// any schedule that hands a text over more often than it was shown, or loses
// a catch the promise covers, stops the run and prints itself. Build with the
// fuzz preset.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "tests/model/FeedModel.h"

namespace {

using namespace zandor::feedmodel;

constexpr int64_t kMs = 1000;

// Any bytes make a schedule: once they run out, each further pick gives the low end of its range.
Schedule FromBytes(FuzzedDataProvider& in) {
  Schedule s;
  const std::vector<WriteOrder> orders = AllWriteOrders();
  s.order = orders[in.ConsumeIntegralInRange<size_t>(0, orders.size() - 1)];
  s.windowsTimers = in.ConsumeBool();
  s.stepPhaseMicros = in.ConsumeIntegralInRange<int64_t>(0, 15'624);
  s.startMicros = in.ConsumeIntegralInRange<int64_t>(0, 200 * kMs);
  s.holdUps.maxMicros = in.ConsumeIntegralInRange<int64_t>(0, 50 * kMs);
  s.holdUps.oneIn = in.ConsumeIntegralInRange(1, 20);
  // The seed is part of the input, so a saved input builds the same schedule again.
  s.seed = in.ConsumeIntegral<uint64_t>();
  int64_t at = 500 * kMs;
  const int catches = in.ConsumeIntegralInRange(1, 40);
  for (int c = 0; c < catches && in.remaining_bytes() > 0; ++c) {
    // The time only grows, so catches are in time order, and a step of 0 puts two at the same
    // moment. The first falls between 500 and 900 ms.
    at += in.ConsumeIntegralInRange<int64_t>(0, 400 * kMs);
    Catch ct{at, in.ConsumeIntegralInRange(0, 5), in.ConsumeIntegralInRange(0, 1), {}};
    for (int64_t& gap : ct.gapsMicros) {
      // A pick of 0 among 0 to 7 sets the gap's upper bound at 300 ms; the other seven set it at
      // kMaxGapMicros.
      gap = in.ConsumeIntegralInRange<int64_t>(0, in.ConsumeIntegralInRange(0, 7) ? kMaxGapMicros : 300 * kMs);
    }
    s.catches.push_back(ct);
    // Picks 0, 1 and 2 each add one disturbance near this catch; the other seven add none. With a
    // catch at 700 ms it is set between 600 and 800 ms, so these lists need not be in time order.
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0:
        s.actions.push_back(
            {at + in.ConsumeIntegralInRange<int64_t>(-100 * kMs, 100 * kMs),
             static_cast<Act>(in.ConsumeIntegralInRange(0, static_cast<int>(Act::kGameAnew)))});
        break;
      case 1:
        s.stalls.push_back({at + in.ConsumeIntegralInRange<int64_t>(-100 * kMs, 100 * kMs),
                            in.ConsumeIntegralInRange<int64_t>(1, 3000 * kMs)});
        break;
      case 2:
        s.blanks.push_back({at + in.ConsumeIntegralInRange<int64_t>(-100 * kMs, 100 * kMs),
                            in.ConsumeIntegralInRange<int64_t>(0, 3000 * kMs),
                            in.ConsumeIntegralInRange<int64_t>(0, 20 * kMs), in.ConsumeBool()});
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
    std::fputs(Report(out).c_str(), stderr);
    std::abort();
  }
  return 0;
}
