// Feeds arbitrary call sequences to the catch table and checks its invariants
// after every call. Build with the fuzz preset (clang, libFuzzer).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "stats/Cp1251.h"
#include "stats/CatchTable.h"

namespace {

using namespace zandor;

// Unlike assert, this also stops a build with NDEBUG defined, and libFuzzer reports the abort as a
// crash with its input.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Comparing neighbours is enough, as the order carries over from each pair to the next. Ties pass:
// catch counts of 5, 3, 3 are in order, 3, 5 are not. A table of none or one is in order too.
bool InRankOrder(const CatchTable& t) {
  for (int i = 1; i < t.Count(); ++i) {
    if (t.CountsCatches() ? t.CatchCount(i) > t.CatchCount(i - 1) : t.BestWeight(i) > t.BestWeight(i - 1)) {
      return false;
    }
  }
  return true;
}

void CheckInvariants(const CatchTable& t) {
  Check(t.Count() >= 0 && t.Count() <= CatchTable::kSlots);
  for (int i = 0; i < t.Count(); ++i) {
    Check(t.CatchCount(i) >= 1);
    Check(t.BestWeight(i) == ParseWeight(t.BestLine(i)));
    // With j below i each pair is compared once; a player may hold one slot only.
    for (int j = 0; j < i; ++j) Check(PlayerOf(t.BestLine(i)) != PlayerOf(t.BestLine(j)));
  }
  // Slots past the count must read as blank, so nothing of an earlier entry stays behind.
  for (int i = t.Count(); i < CatchTable::kSlots; ++i) {
    Check(t.BestLine(i).empty() && t.CatchCount(i) == 0 && t.BestWeight(i) == 0);
  }
}

struct State {
  std::string lines[CatchTable::kSlots];
  int counts[CatchTable::kSlots];
  double weights[CatchTable::kSlots];
  int own;
  std::string ownText;
};

// Copies every slot, not just those in use, so that a change past the count shows as well.
State Capture(const CatchTable& t) {
  State s{};
  for (int i = 0; i < CatchTable::kSlots; ++i) {
    s.lines[i] = t.BestLine(i);
    s.counts[i] = t.CatchCount(i);
    s.weights[i] = t.BestWeight(i);
  }
  s.own = t.OwnCount();
  s.ownText = t.OwnText();
  return s;
}

bool Same(const State& a, const State& b) {
  for (int i = 0; i < CatchTable::kSlots; ++i) {
    if (a.lines[i] != b.lines[i] || a.counts[i] != b.counts[i] || a.weights[i] != b.weights[i]) return false;
  }
  return a.own == b.own && a.ownText == b.ownText;
}

// Lines built from feed-like pieces reach far more paths than raw bytes.
std::string MakeLine(FuzzedDataProvider& in) {
  static const std::string_view kPieces[] = {
      "Поплавок"_cp, "Крючок"_cp, "Леска"_cp, " ", " поймал "_cp, "Карпа"_cp, "КАРПА"_cp,
      "грамм"_cp,    " кг"_cp,    ",",        "-", ":",           "2",        "35",
      "0",           "1500",      ".",        "+", "\t",          "ё"_cp,
  };
  std::string line;
  const int parts = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < parts; ++i) {
    if (in.ConsumeBool()) {
      line += kPieces[in.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
    } else {
      line += in.ConsumeRandomLengthString(8);
    }
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  CatchTable table;
  // Each round takes at least the byte that picks the call, so the loop ends.
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0:
        table.SetNick(in.ConsumeBool() ? std::string("Крючок"_cp) : in.ConsumeRandomLengthString(12));
        break;
      case 1:
        table.SetCountMode(in.ConsumeBool() ? CountMode::kCatches : CountMode::kHeaviest);
        break;
      case 2:
        table.SetFishFilter(in.ConsumeBool() ? std::string(" ") : in.ConsumeRandomLengthString(6));
        break;
      case 3:
        table.Clear();
        Check(table.Count() == 0 && table.OwnCount() == 0 && table.Nick().empty());
        break;
      case 4:
        (void)table.EntryText(in.ConsumeIntegralInRange(0, CatchTable::kSlots - 1));
        (void)table.OwnText();
        break;
      // Picks 5, 6 and 7 all land here, against one pick for each other call.
      default: {
        const std::string line = MakeLine(in);
        try {
          (void)ParseWeight(line);
        } catch (const EConvertError&) {
        }
        // AddLine has to keep an order it finds, not make one: a table out of order before the
        // call is not checked for order after it.
        const bool ordered = InRankOrder(table);
        const State before = Capture(table);
        try {
          table.AddLine(line);
        } catch (const EConvertError&) {
          // A refused line must leave all slots and the own count and text as they were.
          Check(Same(before, Capture(table)));
        }
        if (ordered) Check(InRankOrder(table));
        break;
      }
    }
    CheckInvariants(table);
  }
  return 0;
}
