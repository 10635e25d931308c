// The journal's writers over schedules: a small match of two copies tried
// with a fault at every disk call and a kill at every step, the session's
// end at every point, and long random schedules.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/model/JournalModel.h"

namespace zandor::journalmodel {
namespace {

// ZANDOR_MODEL_SPARSE=N runs an N-th of the random schedules (the
// sanitizers' build is slower).
int Sparse() {
  const char* env = std::getenv("ZANDOR_MODEL_SPARSE");
  return env ? std::max(1, std::atoi(env)) : 1;
}

std::string Report(const Schedule& s, const Outcome& out) {
  std::string text = Describe(s);
  for (const std::string& fault : out.faults) text += "-> " + fault + "\n";
  for (const auto& [name, content] : out.files) text += "== " + name + "\n" + content;
  return text;
}

Op At(OpKind kind, int copy, int64_t duringStep = 0) { return {kind, copy, 0, duringStep}; }

// Two copies counting side by side through midnight: catches, marks and a
// nickname handed over while the writers write, the statistics off and on,
// a clear and a mode change, one copy ending with the session and starting
// again.
Schedule SmallMatch() {
  Schedule s;
  s.copies = 2;
  s.maxWaiting = 4;
  s.startSeconds = 86400 - 3;
  auto& ops = s.ops;
  ops = {At(OpKind::kCatch, 0),    At(OpKind::kCatch, 1),      At(OpKind::kWrite, 0),
         At(OpKind::kCatch, 0, 3), At(OpKind::kWrite, 1),      At(OpKind::kCatch, 1, 9),
         At(OpKind::kNick, 0),     At(OpKind::kCatch, 0),      {OpKind::kClockStep, 0, 5, 0},
         At(OpKind::kCatch, 0),    At(OpKind::kWrite, 0),      At(OpKind::kStatsOff, 1),
         At(OpKind::kWrite, 1),    At(OpKind::kStatsOn, 1),    At(OpKind::kCatch, 1),
         At(OpKind::kClear, 0),    At(OpKind::kCatch, 0),      At(OpKind::kMode, 1),
         At(OpKind::kCatch, 1),    At(OpKind::kWrite, 0),      At(OpKind::kWrite, 1),
         At(OpKind::kCatch, 0),    At(OpKind::kSessionEnd, 0), At(OpKind::kStart, 0),
         At(OpKind::kCatch, 0),    At(OpKind::kCatch, 1),      At(OpKind::kWrite, 0),
         At(OpKind::kWrite, 1)};
  return s;
}

TEST(JournalModel, ASmallMatchOnASoundDiskWritesEveryLineAndReplays) {
  const Schedule s = SmallMatch();
  const Outcome out = Simulate(s);
  EXPECT_TRUE(out.faults.empty()) << Report(s, out);
  EXPECT_GT(out.linesHanded, 10);
  EXPECT_EQ(out.linesWritten, 12) << Report(s, out);  // the catches
  EXPECT_EQ(out.replaysChecked, 2) << Report(s, out);
  EXPECT_EQ(out.linesMarkedLost + out.linesLostInKill + out.linesTold, 0);
}

// Every disk call of the match fails in each way in turn, and the copy
// making it dies there: nothing twice, nothing damaged but by a death
// mid-write, nothing missing that no mark, kill or box accounts for.
TEST(JournalModel, ASmallMatchSurvivesAFaultOrAKillAtEveryDiskCall) {
  const Schedule base = SmallMatch();
  const int64_t calls = Simulate(base).diskCalls;
  ASSERT_GT(calls, 30);
  int64_t schedules = 0, kills = 0, accounted = 0;
  for (const Fault fault :
       {Fault::kRefuse, Fault::kShort, Fault::kPartThenFail, Fault::kKill, Fault::kKillMidWrite}) {
    for (int64_t call = 1; call <= calls; ++call) {
      Schedule s = base;
      s.faults = {{call, fault}};
      const Outcome out = Simulate(s);
      ASSERT_TRUE(out.faults.empty()) << Report(s, out);
      ++schedules;
      kills += out.kills;
      accounted += out.linesMarkedLost + out.linesLostInKill + out.linesTold;
    }
  }
  // The faults did something to check.
  EXPECT_GT(kills, calls);
  EXPECT_GT(accounted, 0);
  std::printf("[ model    ] %lld schedules, %lld disk calls each\n", static_cast<long long>(schedules),
              static_cast<long long>(calls));
}

// Two faults: every pair of a refused call and a later kill or refusal.
TEST(JournalModel, ASmallMatchSurvivesTwoFaults) {
  const Schedule base = SmallMatch();
  const int64_t calls = Simulate(base).diskCalls;
  for (int64_t first = 1; first <= calls; first += Sparse()) {
    for (int64_t second = first + 1; second <= calls + 10; ++second) {
      for (const Fault later : {Fault::kRefuse, Fault::kKill, Fault::kShort}) {
        Schedule s = base;
        s.faults = {{first, Fault::kRefuse}, {second, later}};
        const Outcome out = Simulate(s);
        ASSERT_TRUE(out.faults.empty()) << Report(s, out);
      }
    }
  }
}

// The session ends for copy 0 after each step of the match, with the disk
// refusing from a given call on: what waits is marked lost at the next start.
TEST(JournalModel, TheSessionsEndAtAnyPointLeavesEveryLineWrittenOrMarked) {
  const Schedule base = SmallMatch();
  int64_t marked = 0;
  for (size_t at = 0; at <= base.ops.size(); ++at) {
    for (const int64_t refuseFrom : {int64_t{0}, int64_t{5}, int64_t{20}}) {
      Schedule s = base;
      s.ops.insert(s.ops.begin() + static_cast<std::ptrdiff_t>(at), At(OpKind::kSessionEnd, 0));
      // A disk held by another program: every call from then on fails
      // (the ledger's own, beside the day's file, are made to succeed).
      if (refuseFrom > 0) {
        for (int64_t call = refuseFrom; call < refuseFrom + 6; ++call)
          s.faults.push_back({call, Fault::kRefuse});
      }
      const Outcome out = Simulate(s);
      ASSERT_TRUE(out.faults.empty()) << Report(s, out);
      marked += out.linesMarkedLost;
    }
  }
  EXPECT_GT(marked, 0) << "no session's end left a line to mark";
}

TEST(JournalModel, LongRandomSchedules) {
  int64_t handed = 0, kills = 0, lost = 0, replays = 0, schedules = 0;
  for (uint64_t seed = 0; seed < 100000; seed += static_cast<uint64_t>(Sparse())) {
    const Schedule s = RandomSchedule(seed, 60);
    const Outcome out = Simulate(s);
    ASSERT_TRUE(out.faults.empty()) << "seed " << seed << "\n" << Report(s, out);
    handed += out.linesHanded;
    kills += out.kills;
    lost += out.linesMarkedLost;
    replays += out.replaysChecked;
    ++schedules;
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(lost, 0);
  EXPECT_GT(replays, schedules / 2);
  std::printf("[ model    ] %lld schedules, %lld lines handed over, %lld kills, %lld replays checked\n",
              static_cast<long long>(schedules), static_cast<long long>(handed),
              static_cast<long long>(kills), static_cast<long long>(replays));
}

// Where a catch line stands in a file's text: its first byte and its length
// with the CR LF; `before` is where to look back from.
struct Span {
  size_t start, size;
};
Span CatchBefore(const std::string& text, size_t before) {
  const size_t end = text.rfind(" kg\r\n", before) + 5;
  const size_t start = text.rfind('\n', end - 6) + 1;
  return {start, end - start};
}

// The checker sees what it is there to see: files changed after the run.
TEST(JournalModel, TheCheckerSeesALineTwiceOneMissingOrOutOfOrder) {
  const struct {
    const char* name;
    void (*tamper)(std::string& firstFile);
    const char* says;
  } cases[] = {
      {"a line twice",
       [](std::string& text) {
         const Span last = CatchBefore(text, text.size());
         text += text.substr(last.start, last.size);
       },
       "written twice"},
      {"a line missing",
       [](std::string& text) {
         const Span last = CatchBefore(text, text.size());
         text.erase(last.start, last.size);
       },
       "missing"},
      {"two lines swapped",
       [](std::string& text) {
         const Span second = CatchBefore(text, text.size());
         const Span first = CatchBefore(text, second.start - 1);
         const std::string a = text.substr(first.start, first.size),
                           b = text.substr(second.start, second.size);
         text.replace(second.start, second.size, a);
         text.replace(first.start, first.size, b);
       },
       "out of order"},
      {"a damaged line", [](std::string& text) { text += "12:00:0"; }, "damaged"},
  };
  for (const auto& c : cases) {
    const Outcome out = Simulate(SmallMatch(), [&](Files& files) { c.tamper(files.begin()->second); });
    std::string all;
    for (const std::string& fault : out.faults) all += fault + "\n";
    EXPECT_NE(all.find(c.says), std::string::npos) << c.name << ":\n" << all;
  }
}

}  // namespace
}  // namespace zandor::journalmodel
