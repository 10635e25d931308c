// Drives the journal's writers with schedules made from the fuzzer's bytes:
// copies handing lines over and writing, closing, ending with the session,
// dying and starting again, against a disk that refuses, writes short or
// part; any schedule the checker finds a fault in stops the run and prints
// itself. Build with the fuzz preset.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "tests/model/JournalModel.h"

namespace {

using namespace zandor::journalmodel;

Schedule FromBytes(FuzzedDataProvider& in) {
  Schedule s;
  s.copies = in.ConsumeIntegralInRange(2, 3);
  s.maxWaiting = in.ConsumeIntegralInRange<int64_t>(1, 12);
  s.startSeconds =
      in.ConsumeBool() ? 86400 - in.ConsumeIntegralInRange(0, 60) : in.ConsumeIntegralInRange(0, 86399);
  const int ops = in.ConsumeIntegralInRange(1, 80);
  for (int i = 0; i < ops && in.remaining_bytes() > 0; ++i) {
    Op op;
    op.kind = static_cast<OpKind>(in.ConsumeIntegralInRange(0, static_cast<int>(OpKind::kClockStep)));
    op.copy = in.ConsumeIntegralInRange(0, s.copies - 1);
    if (op.kind == OpKind::kClockStep) op.seconds = in.ConsumeIntegralInRange<int64_t>(-90000, 90000);
    if (in.ConsumeIntegralInRange(0, 3) == 0) op.duringStep = in.ConsumeIntegralInRange<int64_t>(1, 200);
    s.ops.push_back(op);
  }
  const int faults = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < faults && in.remaining_bytes() > 0; ++i) {
    s.faults.push_back(
        {in.ConsumeIntegralInRange<int64_t>(1, 200),
         static_cast<Fault>(in.ConsumeIntegralInRange(1, static_cast<int>(Fault::kKillMidWrite)))});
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
    for (const std::string& fault : out.faults) std::fprintf(stderr, "-> %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
