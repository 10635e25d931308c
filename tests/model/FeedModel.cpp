#include "FeedModel.h"

#include <algorithm>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <tuple>

#include "feed/FeedChange.h"
#include "stats/uFishCount.h"

namespace zandor::feedmodel {
namespace {

constexpr int64_t kTickMicros = 100'000;
constexpr int64_t kConfirmMicros = 40'000;
constexpr int64_t kWindowsStepMicros = 15'625;
// The reader goes on this long after the last write, so every catch had its
// chance.
constexpr int64_t kRunOnMicros = 2'000'000;

// The texts: a player and a weight that no other line of the run has.
std::string CatchText(int window, int serial) {
  const char* players = window == 0 ? "ABCDE" : "VWXYZ";
  return std::string(1, players[serial % 5]) + " caught " + std::to_string(serial + 1) + ",5 kg!";
}
// The lines in the feed before the run: counted when the statistics first go
// on, but promised nothing.
std::string EarlierText(int window, int k) {
  return std::string(window == 0 ? "Old" : "Other") + std::to_string(k) + " caught 0," +
         std::to_string(k + 1) + " kg!";
}

std::string Micros(int64_t t) {
  std::ostringstream out;
  out << t / 1000;
  if (t % 1000) out << "." << (t % 1000 < 100 ? "0" : "") << (t % 1000 < 10 ? "0" : "") << t % 1000;
  return out.str();
}

struct Write {
  int64_t atMicros;
  int window;
  int catchIndex;
  int label;
};

// The game's side: the labels of both windows and the writes still to come.
struct Game {
  std::array<std::array<std::string, 4>, 2> labels;
  std::array<std::vector<std::string>, 2> lines;  // newest first
  // The times of each catch's first, top-line and last write.
  std::vector<int64_t> first, top, last;
  std::vector<Write> writes;
};

Game WriteOut(const Schedule& s) {
  Game game;
  for (int w = 0; w < 2; ++w) {
    for (int k = 0; k < 4; ++k) {
      game.labels[w][k] = EarlierText(w, k);
      game.lines[w].push_back(EarlierText(w, k));
    }
  }
  std::array<int64_t, 2> free{INT64_MIN, INT64_MIN};
  for (size_t c = 0; c < s.catches.size(); ++c) {
    const Catch& ct = s.catches[c];
    int64_t at = std::max(ct.atMicros, free[ct.window]);
    game.first.push_back(at);
    for (int step = 0; step < 4; ++step) {
      if (step > 0) at += ct.gapsMicros[step - 1];
      const int label = s.order == Order::kTopFirst ? step : 3 - step;
      game.writes.push_back({at, ct.window, static_cast<int>(c), label});
      if (label == 0) game.top.push_back(at);
    }
    game.last.push_back(at);
    free[ct.window] = at;
  }
  std::stable_sort(game.writes.begin(), game.writes.end(),
                   [](const Write& a, const Write& b) { return a.atMicros < b.atMicros; });
  return game;
}

enum class Msg : uint8_t { kTick, kConfirm, kClear, kMode, kStatsOff, kStatsOn };

// The interface thread, with the product's feed code as the main window
// drives it (Timer1Timer, FeedConfirmTimer, ShowStats, the overlay's clear).
class Reader {
 public:
  Reader(const Schedule& s, Game& game) : s_(s), game_(game) {}

  Outcome Run();

 private:
  struct Event {
    int64_t at;
    uint64_t seq;
    int kind;  // 0: a game write, 1: a world change, 2: a message handled
    size_t index;
    Msg msg;
    uint64_t generation;
    bool operator>(const Event& o) const { return std::tie(at, kind, seq) > std::tie(o.at, o.kind, o.seq); }
  };

  int64_t Step(int64_t t) const {
    if (!s_.windowsTimers) return t;
    const int64_t phase = s_.stepPhaseMicros % kWindowsStepMicros;
    const int64_t n = (t - phase + kWindowsStepMicros - 1) / kWindowsStepMicros;
    return phase + n * kWindowsStepMicros;
  }
  // When the thread gets to a message due at `t`.
  int64_t Free(int64_t t) const {
    for (bool moved = true; moved;) {
      moved = false;
      for (const Stall& st : s_.stalls) {
        if (t >= st.atMicros && t < st.atMicros + st.lengthMicros) {
          t = st.atMicros + st.lengthMicros;
          moved = true;
        }
      }
    }
    return t;
  }
  void Post(int64_t due, Msg msg, uint64_t generation = 0) {
    queue_.push({Free(due), seq_++, 2, 0, msg, generation});
  }
  void ArmTick(int64_t now) {
    tickDue_ = Step(now + kTickMicros);
    ++tickGeneration_;
    Post(tickDue_, Msg::kTick, tickGeneration_);
  }
  void ArmConfirm(int64_t now) {
    ++confirmGeneration_;
    Post(Step(now + kConfirmMicros), Msg::kConfirm, confirmGeneration_);
  }
  void Handle(const Event& e);
  void World(Act act);
  bool Locate() const { return present_; }
  void ReadFeed(int64_t now);
  Outcome Check() const;

  const Schedule& s_;
  Game& game_;
  std::priority_queue<Event, std::vector<Event>, std::greater<>> queue_;
  uint64_t seq_ = 0;

  // The product's state and code.
  FeedSettler settler_;
  RememberedTexts prev_;
  TFish table_;
  bool statsOn_ = false;
  int epoch_ = 0;

  // Timers: a stale generation is a timer killed or set anew since.
  int64_t tickDue_ = 0;
  uint64_t tickGeneration_ = 0;
  uint64_t confirmGeneration_ = 0;

  // The world.
  bool present_ = true;
  int front_ = 0;
  std::array<uintptr_t, 2> handles_{0x10010, 0x20020};

  struct Handed {
    int64_t at;
    int epoch;
    std::string line;
  };
  std::vector<Handed> handed_;
  std::vector<std::string> trace_;
  std::vector<std::pair<int64_t, int>> fronts_;  // from when, which window (-1: none) the reader sees
  std::vector<std::pair<int64_t, bool>> stats_;  // from when the statistics are on or off
};

void Reader::World(Act act) {
  switch (act) {
    case Act::kGameGone:
      present_ = false;
      break;
    case Act::kGameBack:
      present_ = true;
      break;
    case Act::kOtherGame:
      front_ = 1;
      break;
    case Act::kFirstGame:
      front_ = 0;
      break;
    case Act::kGameAnew:
      handles_[0] += 0x10;
      break;
    default:
      break;
  }
}

void Reader::ReadFeed(int64_t now) {
  FeedTexts texts;
  for (int k = 0; k < 4; ++k) texts[k] = game_.labels[front_][k];
  const std::vector<std::string> lines = settler_.Read(prev_, texts, handles_[front_], {now, now});
  if (s_.trace) {
    std::string read = Micros(now) + " ms  read";
    for (const std::string& t : texts) read += " [" + t.substr(0, t.find(' ')) + "]";
    if (!lines.empty()) read += "  hands over";
    for (const std::string& l : lines) read += " " + l.substr(0, l.find(" kg"));
    trace_.push_back(read + (settler_.Confirming() ? "  (to confirm)" : ""));
  }
  for (const std::string& line : lines) {
    handed_.push_back({now, epoch_, line});
    try {
      table_.AddLine(line);
    } catch (const EConvertError&) {
    }
  }
}

void Reader::Handle(const Event& e) {
  const int64_t now = e.at;
  switch (e.msg) {
    case Msg::kTick:
      if (e.generation != tickGeneration_) return;
      // The next tick is due on the timer's own schedule; those missed in a
      // stall come as this one message.
      do tickDue_ = Step(tickDue_ + kTickMicros);
      while (tickDue_ <= now);
      Post(tickDue_, Msg::kTick, tickGeneration_);
      if (settler_.Confirming() || !Locate()) return;
      ReadFeed(now);
      if (settler_.Confirming()) ArmConfirm(now);
      return;
    case Msg::kConfirm:
      if (e.generation != confirmGeneration_) return;
      ++confirmGeneration_;
      if (!settler_.Confirming()) return;
      if (!Locate()) {
        settler_.Forget();
        return;
      }
      ReadFeed(now);
      if (settler_.Confirming()) ArmConfirm(now);
      return;
    case Msg::kMode:
      table_.SetCountMode(!table_.CountMode());
      [[fallthrough]];
    case Msg::kClear:
      prev_[0].clear();
      table_.Clear();
      ++epoch_;
      return;
    case Msg::kStatsOff:
      if (!statsOn_) return;
      statsOn_ = false;
      ++tickGeneration_;
      ++confirmGeneration_;
      settler_.Forget();
      return;
    case Msg::kStatsOn:
      if (statsOn_) return;
      statsOn_ = true;
      ArmTick(now);
      return;
  }
}

Outcome Reader::Run() {
  for (size_t i = 0; i < game_.writes.size(); ++i)
    queue_.push({game_.writes[i].atMicros, seq_++, 0, i, {}, 0});
  for (size_t i = 0; i < s_.actions.size(); ++i) {
    const Action& a = s_.actions[i];
    switch (a.act) {
      case Act::kClear:
        Post(a.atMicros, Msg::kClear);
        break;
      case Act::kMode:
        Post(a.atMicros, Msg::kMode);
        break;
      case Act::kStatsOff:
        Post(a.atMicros, Msg::kStatsOff);
        break;
      case Act::kStatsOn:
        Post(a.atMicros, Msg::kStatsOn);
        break;
      default:
        queue_.push({a.atMicros, seq_++, 1, i, {}, 0});
        break;
    }
  }
  Post(s_.startMicros, Msg::kStatsOn);
  const int64_t end = (game_.writes.empty() ? s_.startMicros : game_.writes.back().atMicros) + kRunOnMicros;
  while (!queue_.empty() && queue_.top().at <= end) {
    const Event e = queue_.top();
    queue_.pop();
    if (e.kind == 0) {
      const Write& w = game_.writes[e.index];
      if (w.label == (s_.order == Order::kTopFirst ? 0 : 3)) {
        // The game's list of lines gets the new one as its first write goes out.
        game_.lines[w.window].insert(game_.lines[w.window].begin(), CatchText(w.window, w.catchIndex));
      }
      game_.labels[w.window][w.label] = game_.lines[w.window][w.label];
    } else if (e.kind == 1) {
      World(s_.actions[e.index].act);
    } else {
      Handle(e);
    }
    fronts_.emplace_back(e.at, present_ ? front_ : -1);
    stats_.emplace_back(e.at, statsOn_);
  }
  return Check();
}

Outcome Reader::Check() const {
  Outcome out;
  out.trace = trace_;
  out.catches = static_cast<int>(s_.catches.size());
  std::map<std::pair<int, std::string>, int> times;  // (epoch, line) -> how often handed
  for (const Handed& h : handed_) ++times[{h.epoch, h.line}];
  std::set<std::string> countedLines;
  for (const auto& [key, n] : times) {
    if (key.second.empty()) continue;
    countedLines.insert(key.second);
    if (n > 1) {
      out.faults.push_back("\"" + key.second + "\" counted " + std::to_string(n) + " times in count " +
                           std::to_string(key.first));
      if (key.second.find("Old") != 0 && key.second.find("Other") != 0) ++out.twice;
    }
  }

  // The catch table agrees with what was handed over since the last restart.
  std::map<std::string, int> perPlayer;
  for (const Handed& h : handed_) {
    if (h.epoch == epoch_ && ParseWeight(h.line) != 0) ++perPlayer[PlayerOf(h.line)];
  }
  for (int i = 0; i < table_.Count(); ++i) {
    const std::string player = PlayerOf(table_.BestLine(i));
    if (perPlayer[player] != table_.CatchCount(i)) {
      out.faults.push_back("the table gives " + player + " " + std::to_string(table_.CatchCount(i)) +
                           " catches, " + std::to_string(perPlayer[player]) + " were handed over");
    }
  }

  // What the reader saw at a moment: which window and whether it read at all.
  const auto seenAt = [&](int64_t t, int window) {
    auto f = std::upper_bound(fronts_.begin(), fronts_.end(), std::make_pair(t, INT32_MAX));
    auto st = std::upper_bound(stats_.begin(), stats_.end(), std::make_pair(t, true));
    const int front = f == fronts_.begin() ? 0 : std::prev(f)->second;
    const bool on = st != stats_.begin() && std::prev(st)->second;
    return on && front == window;
  };
  // No player's action falls between these times.
  const auto quiet = [&](int64_t from, int64_t to) {
    for (const Action& a : s_.actions) {
      if (a.atMicros >= from && a.atMicros <= to) return false;
    }
    return true;
  };
  // The interface thread's longest hold-up that touches these times; stalls
  // that meet count as one.
  std::vector<std::pair<int64_t, int64_t>> held;
  for (const Stall& st : s_.stalls) held.emplace_back(st.atMicros, st.atMicros + st.lengthMicros);
  std::sort(held.begin(), held.end());
  for (size_t i = 1; i < held.size();) {
    if (held[i].first <= held[i - 1].second) {
      held[i - 1].second = std::max(held[i - 1].second, held[i].second);
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  const auto longestStall = [&](int64_t from, int64_t to) {
    int64_t longest = 0;
    for (const auto& [begin, end] : held) {
      if (end >= from && begin <= to) longest = std::max(longest, end - begin);
    }
    return longest;
  };
  for (size_t c = 0; c < s_.catches.size(); ++c) {
    const std::string text = CatchText(s_.catches[c].window, static_cast<int>(c));
    if (countedLines.count(text)) ++out.counted;
    const int w = s_.catches[c].window;
    // The catches of the same window before and after it.
    std::optional<size_t> before, after;
    for (size_t d = 0; d < s_.catches.size(); ++d) {
      if (s_.catches[d].window != w || d == c) continue;
      if (d < c) before = d;
      if (d > c && !after) after = d;
    }
    const int64_t from = game_.first[c] - kPromiseQuietMicros;
    const int64_t to = game_.last[c] + kPromiseQuietMicros;
    const int64_t stall = longestStall(from, to);
    const int64_t onTop = kPromiseTopMicros + stall;
    bool promised = from >= s_.startMicros + kTickMicros && stall <= kPromiseStallMicros;
    for (int64_t gap : s_.catches[c].gapsMicros) promised = promised && gap <= kMaxGapMicros;
    if (before) promised = promised && game_.top[c] - game_.top[*before] >= onTop;
    if (after) promised = promised && game_.top[*after] - game_.top[c] >= onTop;
    promised = promised && quiet(from, to);
    promised = promised && seenAt(game_.first[c], w) && seenAt(game_.last[c] + kPromiseQuietMicros, w);
    if (!promised) continue;
    ++out.promised;
    int n = 0;
    for (const Handed& h : handed_) n += h.line == text;
    if (n == 0) {
      ++out.promisedLost;
      out.faults.push_back("\"" + text + "\" was promised and never counted");
    }
  }
  return out;
}

}  // namespace

Outcome Simulate(const Schedule& schedule) {
  Game game = WriteOut(schedule);
  Reader reader(schedule, game);
  return reader.Run();
}

std::string Describe(const Schedule& s) {
  static const char* const kActs[] = {"clear",     "mode",       "stats off",  "stats on", "game gone",
                                      "game back", "other game", "first game", "game anew"};
  std::ostringstream out;
  out << (s.order == Order::kTopFirst ? "top first" : "bottom first") << ", "
      << (s.windowsTimers
              ? "Windows timers, steps at " + Micros(s.stepPhaseMicros % kWindowsStepMicros) + " ms"
              : std::string("Wine timers"))
      << ", statistics on at " + Micros(s.startMicros) + " ms\n";
  for (size_t c = 0; c < s.catches.size(); ++c) {
    const Catch& ct = s.catches[c];
    out << "  " << Micros(ct.atMicros) << " ms  catch " << CatchText(ct.window, static_cast<int>(c))
        << (ct.window ? " (other window)" : "") << ", gaps " << Micros(ct.gapsMicros[0]) << "/"
        << Micros(ct.gapsMicros[1]) << "/" << Micros(ct.gapsMicros[2]) << " ms\n";
  }
  for (const Action& a : s.actions)
    out << "  " << Micros(a.atMicros) << " ms  " << kActs[static_cast<int>(a.act)] << "\n";
  for (const Stall& st : s.stalls) {
    out << "  " << Micros(st.atMicros) << " ms  stall of " << Micros(st.lengthMicros) << " ms\n";
  }
  return out.str();
}

}  // namespace zandor::feedmodel
