#include "FeedModel.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "feed/FeedChange.h"
#include "stats/CatchTable.h"

namespace zandor::feedmodel {
namespace {

constexpr int64_t kTickMicros = 100'000;
constexpr int64_t kConfirmMicros = 40'000;
constexpr int64_t kWindowsStepMicros = 15'625;
// One label read without a hold-up.
constexpr int64_t kLabelReadMicros = 20;
// A window made anew is filled again label by label, this far apart.
constexpr int64_t kAnewGapMicros = 10'000;
// The reader goes on this long after the last write, so every catch had its
// chance.
constexpr int64_t kRunOnMicros = 2'000'000;
// The model's catch table: every line of the run has this in it, and the
// player A is the user.
constexpr char kFish[] = "caught";
constexpr char kNick[] = "A";

// The lines in the feed before the run: counted when the statistics first go
// on, but promised nothing.
std::string EarlierText(int window, int k) {
  return std::string(window == 0 ? "Old" : "Other") + std::to_string(k) + " caught 0," +
         std::to_string(k + 1) + " kg!";
}
// The four lines a blank may come back with.
std::string NewText(int serial) { return "New" + std::to_string(serial) + " caught 0,5 kg!"; }

std::string Micros(int64_t t) {
  std::ostringstream out;
  if (t < 0) {
    out << "-";
    t = -t;
  }
  out << t / 1000;
  if (t % 1000) out << "." << (t % 1000 < 100 ? "0" : "") << (t % 1000 < 10 ? "0" : "") << t % 1000;
  return out.str();
}

// A line as the trace shows it: its player and weight ("A1,5").
std::string Short(const std::string& line) {
  if (line.empty()) return "-";
  const size_t player = line.find(' ');
  const size_t weight = line.rfind(' ', line.find(" kg") - 1);
  if (player == std::string::npos || weight == std::string::npos) return line;
  return line.substr(0, player) + line.substr(weight + 1, line.find(" kg") - weight - 1);
}

// A value that changes at given times: the last set at or before a moment.
template <typename T>
class Timeline {
 public:
  explicit Timeline(T first) { points_.emplace_back(INT64_MIN, first); }
  void Set(int64_t at, T value) {
    // Later sets at the same moment win; the moments come in order.
    while (points_.size() > 1 && points_.back().first > at) points_.pop_back();
    points_.emplace_back(at, value);
  }
  T At(int64_t t) const {
    auto it = std::upper_bound(points_.begin(), points_.end(), t,
                               [](int64_t v, const std::pair<int64_t, T>& p) { return v < p.first; });
    return std::prev(it)->second;
  }
  const std::vector<std::pair<int64_t, T>>& Points() const { return points_; }

 private:
  std::vector<std::pair<int64_t, T>> points_;
};

// One line shown by the game: a catch, a line shown before the run, or a
// line a blank came back with.
struct Instance {
  std::string text;
  int catchIndex = -1;  // -1: no catch of the schedule
};

// The game's side, written out before the reader runs: what each label of
// each window shows when, which line that is, and when each catch's writes
// went out.
struct Game {
  std::vector<Instance> instances;
  // Per window and label: the instance shown (-1: the label is empty).
  std::array<std::array<Timeline<int>, 4>, 2> labels{
      {{Timeline<int>(-1), Timeline<int>(-1), Timeline<int>(-1), Timeline<int>(-1)},
       {Timeline<int>(-1), Timeline<int>(-1), Timeline<int>(-1), Timeline<int>(-1)}}};
  Timeline<uintptr_t> handle{0x10010};  // of the first window
  std::vector<int64_t> first, top, last;
  // The four labels just before a catch's first write and just after its last.
  std::vector<std::array<int, 4>> before, after;
  // When each blank and each window made anew went out, from the first write
  // to the last.
  std::vector<std::pair<int64_t, int64_t>> blanked;
  int64_t lastWrite = 0;
};

// One event of a window's writing, in order of time.
struct Job {
  int64_t at;
  int kind;  // 0: a catch, 1: a blank, 2: the window made anew
  size_t index;
};

class Writer {
 public:
  Writer(const Schedule& s, Game& game) : s_(s), game_(game) {}

  void Run() {
    game_.first.assign(s_.catches.size(), 0);
    game_.top.assign(s_.catches.size(), 0);
    game_.last.assign(s_.catches.size(), 0);
    game_.before.assign(s_.catches.size(), {});
    game_.after.assign(s_.catches.size(), {});
    for (int w = 0; w < 2; ++w) {
      for (int k = 0; k < 4; ++k) {
        lists_[w].push_back(NewInstance(EarlierText(w, k), -1));
        Write(w, k, INT64_MIN + 1, lists_[w][k]);
      }
    }
    std::vector<Job> jobs;
    for (size_t c = 0; c < s_.catches.size(); ++c) jobs.push_back({s_.catches[c].atMicros, 0, c});
    for (size_t b = 0; b < s_.blanks.size(); ++b) jobs.push_back({s_.blanks[b].atMicros, 1, b});
    for (size_t a = 0; a < s_.actions.size(); ++a) {
      if (s_.actions[a].act == Act::kGameAnew) jobs.push_back({s_.actions[a].atMicros, 2, a});
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.at < b.at; });
    for (const Job& job : jobs) {
      switch (job.kind) {
        case 0:
          WriteCatch(job.index);
          break;
        case 1:
          WriteBlank(s_.blanks[job.index]);
          break;
        default:
          WriteAnew(s_.actions[job.index].atMicros);
          break;
      }
    }
  }

 private:
  int NewInstance(std::string text, int catchIndex) {
    game_.instances.push_back({std::move(text), catchIndex});
    return static_cast<int>(game_.instances.size()) - 1;
  }
  void Write(int w, int label, int64_t at, int instance) {
    game_.labels[w][label].Set(at, instance);
    game_.lastWrite = std::max(game_.lastWrite, at);
  }
  std::array<int, 4> Shown(int w) const {
    std::array<int, 4> shown{};
    for (int k = 0; k < 4; ++k) shown[k] = game_.labels[w][k].Points().back().second;
    return shown;
  }
  // Writes the four labels from the list, in the game's order.
  int64_t WriteLabels(int w, int64_t at, const std::array<int64_t, 3>& gaps, bool empty, int64_t* top) {
    for (int step = 0; step < 4; ++step) {
      if (step > 0) at += gaps[step - 1];
      const int label = s_.order[step];
      Write(w, label, at, empty ? -1 : lists_[w][label]);
      if (label == 0 && top) *top = at;
    }
    return at;
  }

  void WriteCatch(size_t c) {
    const Catch& ct = s_.catches[c];
    const int w = ct.window;
    const int64_t at = std::max(ct.atMicros, free_[w]);
    lists_[w].insert(lists_[w].begin(), NewInstance(CatchText(ct.text), static_cast<int>(c)));
    game_.before[c] = Shown(w);
    game_.first[c] = at;
    free_[w] = game_.last[c] = WriteLabels(w, at, ct.gapsMicros, false, &game_.top[c]);
    game_.after[c] = Shown(w);
  }

  void WriteBlank(const Blank& b) {
    const std::array<int64_t, 3> gaps{b.gapMicros, b.gapMicros, b.gapMicros};
    const int64_t from = std::max(b.atMicros, free_[0]);
    const int64_t at = WriteLabels(0, from, gaps, true, nullptr);
    if (b.replaced) {
      for (int k = 3; k >= 0; --k)
        lists_[0].insert(lists_[0].begin(), NewInstance(NewText(newLines_ + k), -1));
      newLines_ += 4;
    }
    free_[0] = WriteLabels(0, at + b.lengthMicros, gaps, false, nullptr);
    game_.blanked.emplace_back(from, free_[0]);
  }

  void WriteAnew(int64_t at) {
    at = std::max(at, free_[0]);
    game_.handle.Set(at, game_.handle.Points().back().second + 0x10);
    for (int k = 0; k < 4; ++k) Write(0, k, at, -1);
    const std::array<int64_t, 3> gaps{kAnewGapMicros, kAnewGapMicros, kAnewGapMicros};
    free_[0] = WriteLabels(0, at + kAnewGapMicros, gaps, false, nullptr);
    game_.blanked.emplace_back(at, free_[0]);
  }

  const Schedule& s_;
  Game& game_;
  std::array<std::vector<int>, 2> lists_;  // newest first
  std::array<int64_t, 2> free_{INT64_MIN, INT64_MIN};
  int newLines_ = 0;
};

enum class Msg : uint8_t { kTick, kConfirm, kClear, kMode, kStatsOff, kStatsOn };

// The interface thread, with the product's feed code as the main window
// drives it (the feed tick, the confirming read, the statistics switch, the
// overlay's clear and mode).
class Reader {
 public:
  Reader(const Schedule& s, const Game& game) : s_(s), game_(game), holdUps_(s.seed) {
    table_.SetCountMode(CountMode::kCatches);
    table_.SetFishFilter(kFish);
    table_.SetNick(kNick);
    for (const Action& a : s_.actions) {
      switch (a.act) {
        case Act::kGameGone:
          present_.Set(a.atMicros, false);
          break;
        case Act::kGameBack:
          present_.Set(a.atMicros, true);
          break;
        case Act::kOtherGame:
          front_.Set(a.atMicros, 1);
          break;
        case Act::kFirstGame:
          front_.Set(a.atMicros, 0);
          break;
        default:
          break;
      }
    }
  }

  Outcome Run();

 private:
  struct Event {
    int64_t at;
    uint64_t seq;
    Msg msg;
    uint64_t generation;
    bool operator>(const Event& o) const { return std::tie(at, seq) > std::tie(o.at, o.seq); }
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
    queue_.push({Free(due), seq_++, msg, generation});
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
  int64_t HoldUp() {
    if (s_.holdUps.maxMicros <= 0) return 0;
    if (std::uniform_int_distribution<int>(1, std::max(1, s_.holdUps.oneIn))(holdUps_) != 1) return 0;
    return std::uniform_int_distribution<int64_t>(0, s_.holdUps.maxMicros)(holdUps_);
  }
  // The text a label of the window in front shows at `t`; a window gone
  // reads empty.
  std::string Label(int k, int64_t t) const {
    if (!present_.At(t)) return {};
    const int shown = game_.labels[front_.At(t)][k].At(t);
    return shown < 0 ? std::string() : game_.instances[shown].text;
  }
  uintptr_t Handle(int64_t t) const { return front_.At(t) == 0 ? game_.handle.At(t) : 0x20020; }
  void Handle(const Event& e);
  void ReadFeed(int64_t now);
  using Counts = std::vector<std::map<std::string, int>>;  // per count, per text
  Outcome Check() const;
  void CheckShown(const Counts& handed, Outcome& out) const;
  void CheckTable(Outcome& out) const;
  void CheckPromise(const Counts& handed, Outcome& out) const;

  const Schedule& s_;
  const Game& game_;
  std::priority_queue<Event, std::vector<Event>, std::greater<>> queue_;
  uint64_t seq_ = 0;
  int64_t busyUntil_ = 0;  // the thread reads the feed until then
  std::mt19937_64 holdUps_;

  // The product's state and code.
  FeedSettler settler_;
  RememberedTexts prev_;
  CatchTable table_;
  bool statsOn_ = false;
  int epoch_ = 0;

  // Timers: a stale generation is a timer killed or set anew since.
  int64_t tickDue_ = 0;
  uint64_t tickGeneration_ = 0;
  uint64_t confirmGeneration_ = 0;

  // The world as the reader finds it.
  Timeline<bool> present_{true};
  Timeline<int> front_{0};

  struct Handed {
    int64_t at;
    int epoch;
    std::string line;
  };
  std::vector<Handed> handed_;
  std::vector<int64_t> epochStarts_{INT64_MIN};
  std::vector<std::string> trace_;
  Timeline<bool> stats_{false};
};

void Reader::ReadFeed(int64_t now) {
  // As the tick does: the nickname as the main window has it.
  table_.SetNick(kNick);
  int64_t clock = now;
  std::vector<FeedRead> passes;
  const auto pass = [&] {
    FeedRead read;
    read.at.beganMicros = clock;
    for (int k = 0; k < 4; ++k) {
      if (k > 0) clock += HoldUp();
      read.lines[k] = Label(k, clock);
      clock += kLabelReadMicros;
    }
    read.at.endedMicros = clock;
    if (s_.trace) passes.push_back(read);
    return read;
  };
  const std::vector<std::string> lines = settler_.Read(prev_, pass, Handle(now));
  busyUntil_ = clock;
  if (s_.trace) {
    std::string read = Micros(now) + " ms  read";
    for (const FeedRead& p : passes) {
      read += " [";
      for (int k = 0; k < 4; ++k) read += (k ? " " : "") + Short(p.lines[k]);
      read += "]";
    }
    if (!lines.empty()) read += "  hands over";
    for (const std::string& l : lines) read += " " + Short(l);
    trace_.push_back(read + (settler_.Confirming() ? "  (to confirm)" : ""));
  }
  for (const std::string& line : lines) {
    const bool dropped = static_cast<int>(handed_.size()) == s_.dropLine;
    handed_.push_back({now, epoch_, line});
    if (dropped) continue;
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
      if (settler_.Confirming() || !present_.At(now)) return;
      ReadFeed(now);
      if (settler_.Confirming()) ArmConfirm(now);
      return;
    case Msg::kConfirm:
      if (e.generation != confirmGeneration_) return;
      ++confirmGeneration_;
      if (!settler_.Confirming()) return;
      if (!present_.At(now)) {
        settler_.Forget();
        return;
      }
      ReadFeed(now);
      if (settler_.Confirming()) ArmConfirm(now);
      return;
    case Msg::kMode:
      table_.SetCountMode(table_.CountsCatches() ? CountMode::kHeaviest : CountMode::kCatches);
      [[fallthrough]];
    case Msg::kClear:
      prev_[0].clear();
      table_.Clear();
      ++epoch_;
      epochStarts_.push_back(now);
      return;
    case Msg::kStatsOff:
      if (!statsOn_) return;
      statsOn_ = false;
      stats_.Set(now, false);
      ++tickGeneration_;
      ++confirmGeneration_;
      settler_.Forget();
      return;
    case Msg::kStatsOn:
      if (statsOn_) return;
      statsOn_ = true;
      stats_.Set(now, true);
      ArmTick(now);
      return;
  }
}

Outcome Reader::Run() {
  for (const Action& a : s_.actions) {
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
        break;
    }
  }
  Post(s_.startMicros, Msg::kStatsOn);
  int64_t end = std::max(s_.startMicros, game_.lastWrite);
  for (const Action& a : s_.actions) end = std::max(end, a.atMicros);
  end += kRunOnMicros;
  while (!queue_.empty() && queue_.top().at <= end) {
    Event e = queue_.top();
    queue_.pop();
    if (e.at < busyUntil_) {
      // One thread: a message waits while the one before is still read.
      e.at = busyUntil_;
      queue_.push(e);
      continue;
    }
    Handle(e);
  }
  return Check();
}

Outcome Reader::Check() const {
  Outcome out;
  out.trace = trace_;
  out.catches = static_cast<int>(s_.catches.size());
  // How often each text was handed over in each count.
  std::vector<std::map<std::string, int>> handed(epochStarts_.size());
  for (const Handed& h : handed_) {
    if (h.line.empty()) out.faults.push_back("an empty line handed over at " + Micros(h.at) + " ms");
    ++handed[h.epoch][h.line];
  }
  // Catches counted, by text: at most as many as were written.
  {
    std::map<std::string, int> written, all;
    for (const Catch& c : s_.catches) ++written[CatchText(c.text)];
    for (const Handed& h : handed_) ++all[h.line];
    for (const auto& [text, n] : written) out.counted += std::min(n, all[text]);
  }

  CheckShown(handed, out);
  CheckTable(out);
  CheckPromise(handed, out);
  return out;
}

// In each count (from one clear or mode change to the next), no text handed
// over more often than lines with it were shown meanwhile.
void Reader::CheckShown(const Counts& handed, Outcome& out) const {
  const int counts = static_cast<int>(epochStarts_.size());
  const auto countEnd = [&](int e) { return e + 1 < counts ? epochStarts_[e + 1] : INT64_MAX; };
  // How many lines with each text each count could see: those shown on a
  // label of a game window at some moment of the count.
  std::vector<std::map<std::string, int>> shown(counts);
  {
    std::vector<std::set<int>> seen(counts);
    for (const auto& window : game_.labels) {
      for (const Timeline<int>& label : window) {
        const auto& points = label.Points();
        for (size_t i = 0; i < points.size(); ++i) {
          if (points[i].second < 0) continue;
          const int64_t from = points[i].first;
          const int64_t to = i + 1 < points.size() ? points[i + 1].first : INT64_MAX;
          for (int e = 0; e < counts; ++e) {
            if (from < countEnd(e) && to > epochStarts_[e]) seen[e].insert(points[i].second);
          }
        }
      }
    }
    for (int e = 0; e < counts; ++e) {
      for (int instance : seen[e]) ++shown[e][game_.instances[instance].text];
    }
  }
  // A catch whose writes pause longer than the promise allows leaves labels
  // unwritten for as long as the pause, and a feed half written then reads
  // like a finished one: the line under an unwritten label shows twice, one
  // over the other, exactly as a repeated line does, and a text the run
  // repeats may line up with the lines remembered. In such a run those texts
  // are not held to the count of lines shown (every other text is).
  std::set<std::string> excused;
  bool paused = false;
  for (const Catch& c : s_.catches) {
    for (int64_t gap : c.gapsMicros) paused = paused || gap > kMaxGapMicros;
  }
  if (paused) {
    std::map<std::string, int> lines;
    for (const Instance& i : game_.instances) ++lines[i.text];
    for (const auto& [text, n] : lines) {
      if (n > 1) excused.insert(text);
    }
    for (const auto& window : game_.labels) {
      std::set<int64_t> moments;
      for (const Timeline<int>& label : window) {
        for (const auto& point : label.Points()) moments.insert(point.first);
      }
      for (int64_t t : moments) {
        for (int k = 1; k < 4; ++k) {
          const int upper = window[k - 1].At(t), lower = window[k].At(t);
          if (upper >= 0 && lower >= 0 && game_.instances[upper].text == game_.instances[lower].text) {
            excused.insert(game_.instances[upper].text);
          }
        }
      }
    }
  }
  for (int e = 0; e < counts; ++e) {
    for (const auto& [text, n] : handed[e]) {
      if (text.empty() || n <= shown[e][text] || excused.count(text)) continue;
      ++out.overCounts;
      out.faults.push_back("\"" + text + "\" handed over " + std::to_string(n) + " times in count " +
                           std::to_string(e) + ", shown " + std::to_string(shown[e][text]) + " times");
    }
  }
}

// The catch table holds what the last count handed over: an entry for each
// player, with their number of lines, and the user's own number (a table
// that lost a line shows here).
void Reader::CheckTable(Outcome& out) const {
  std::map<std::string, int> perPlayer;
  int own = 0;
  for (const Handed& h : handed_) {
    if (h.epoch != epoch_ || ParseWeight(h.line) == 0) continue;
    ++perPlayer[PlayerOf(h.line)];
    own += PlayerOf(h.line) == kNick;
  }
  out.tableEntries = table_.Count();
  if (table_.Count() != static_cast<int>(perPlayer.size())) {
    out.faults.push_back("the table has " + std::to_string(table_.Count()) + " players, " +
                         std::to_string(perPlayer.size()) + " were handed over");
  }
  for (int i = 0; i < table_.Count(); ++i) {
    const std::string player = PlayerOf(table_.BestLine(i));
    if (perPlayer[player] != table_.CatchCount(i)) {
      out.faults.push_back("the table gives " + player + " " + std::to_string(table_.CatchCount(i)) +
                           " catches, " + std::to_string(perPlayer[player]) + " were handed over");
    }
  }
  if (table_.OwnCount() != own) {
    out.faults.push_back("the table gives the user " + std::to_string(table_.OwnCount()) + " catches, " +
                         std::to_string(own) + " were handed over");
  }
}

// Every catch the promise covers handed over in its count.
void Reader::CheckPromise(const Counts& handed, Outcome& out) const {
  const int counts = static_cast<int>(epochStarts_.size());
  // What the reader saw at a moment: the statistics on and this window in front.
  const auto seenAt = [&](int64_t t, int window) {
    return stats_.At(t) && present_.At(t) && front_.At(t) == window;
  };
  // No player's or system's doing falls between these times.
  const auto quiet = [&](int64_t from, int64_t to) {
    for (const Action& a : s_.actions) {
      if (a.atMicros >= from && a.atMicros <= to) return false;
    }
    for (const auto& [begin, end] : game_.blanked) {
      if (begin <= to && end >= from) return false;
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
  const auto texts = [&](const std::array<int, 4>& shownNow) {
    std::array<std::string, 4> t;
    for (int k = 0; k < 4; ++k) t[k] = shownNow[k] < 0 ? "" : game_.instances[shownNow[k]].text;
    return t;
  };
  std::vector<std::map<std::string, int>> promised(counts);
  for (size_t c = 0; c < s_.catches.size(); ++c) {
    const int w = s_.catches[c].window;
    // The catches of the same window written just before and after it.
    std::optional<size_t> before, after;
    const auto earlier = [&](size_t a, size_t b) {
      return std::tie(game_.first[a], a) < std::tie(game_.first[b], b);
    };
    for (size_t d = 0; d < s_.catches.size(); ++d) {
      if (s_.catches[d].window != w || d == c) continue;
      if (earlier(d, c) && (!before || earlier(*before, d))) before = d;
      if (earlier(c, d) && (!after || earlier(d, *after))) after = d;
    }
    const int64_t from = game_.first[c] - kPromiseQuietMicros;
    const int64_t to = game_.last[c] + kPromiseQuietMicros;
    const int64_t stall = longestStall(from, to);
    // A write that changes nothing, in this catch or the next one over it,
    // hides where the game is in its writing: the reader waits longer.
    const auto changesNothing = [&](size_t d) {
      const auto was = texts(game_.before[d]), now = texts(game_.after[d]);
      for (int k = 0; k < 4; ++k) {
        if (was[k] == now[k]) return true;
      }
      return false;
    };
    const bool repeat = changesNothing(c) || (after && changesNothing(*after));
    // A read held up between its labels may fall across a write and need
    // another: the catch stays on top as much longer as three hold-ups.
    const int64_t onTop = (repeat ? kPromiseRepeatTopMicros : kPromiseTopMicros) + stall +
                          3 * std::max<int64_t>(s_.holdUps.maxMicros, 0);
    const bool heldUpLittle = s_.holdUps.maxMicros <= 1'000 ||
                              (s_.holdUps.maxMicros <= kPromiseHoldUpMicros && s_.holdUps.oneIn >= 10);
    bool kept = from >= s_.startMicros + kTickMicros && stall <= kPromiseStallMicros && heldUpLittle;
    // It, the catch after it and the four before it (whose lines are still
    // in the feed) keep the gaps.
    for (size_t d = 0; d < s_.catches.size(); ++d) {
      if (s_.catches[d].window != w) continue;
      int between = 0;  // catches written from d to c
      for (size_t e = 0; e < s_.catches.size(); ++e) {
        if (s_.catches[e].window == w && !earlier(e, d) && earlier(e, c)) ++between;
      }
      const bool near = d == c || (after && d == *after) || (earlier(d, c) && between <= 4);
      if (!near) continue;
      for (int64_t gap : s_.catches[d].gapsMicros) kept = kept && gap <= kMaxGapMicros;
    }
    if (before) kept = kept && game_.top[c] - game_.top[*before] >= onTop;
    if (after) kept = kept && game_.top[*after] - game_.top[c] >= onTop;
    kept = kept && texts(game_.before[c]) != texts(game_.after[c]);
    kept = kept && quiet(from, to);
    kept = kept && seenAt(game_.first[c], w) && seenAt(game_.last[c] + kPromiseQuietMicros, w);
    if (!kept && !s_.countAll) continue;
    ++out.promised;
    const int e =
        static_cast<int>(std::upper_bound(epochStarts_.begin(), epochStarts_.end(), game_.first[c]) -
                         epochStarts_.begin()) -
        1;
    ++promised[e][CatchText(s_.catches[c].text)];
  }
  for (int e = 0; e < counts; ++e) {
    for (const auto& [text, n] : promised[e]) {
      const int got = handed[e].count(text) ? handed[e].at(text) : 0;
      if (got >= n) continue;
      out.promisedLost += n - got;
      out.faults.push_back("\"" + text + "\" promised " + std::to_string(n) + " times in count " +
                           std::to_string(e) + ", handed over " + std::to_string(got) + " times");
    }
  }
}

}  // namespace

std::vector<WriteOrder> AllWriteOrders() {
  std::vector<WriteOrder> orders;
  WriteOrder order = kTopFirst;
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

std::string CatchText(int text) {
  return std::string(1, "ABCDEF"[text % 6]) + " caught " + std::to_string(text / 6 + 1) + ",5 kg!";
}

Outcome Simulate(const Schedule& schedule) {
  Game game;
  Writer(schedule, game).Run();
  Reader reader(schedule, game);
  return reader.Run();
}

std::string Describe(const Schedule& s) {
  static const char* const kActs[] = {"clear",     "mode",       "stats off",  "stats on", "game gone",
                                      "game back", "other game", "first game", "game anew"};
  std::ostringstream out;
  out << "labels written in the order " << s.order[0] << s.order[1] << s.order[2] << s.order[3] << ", "
      << (s.windowsTimers
              ? "Windows timers, steps at " + Micros(s.stepPhaseMicros % kWindowsStepMicros) + " ms"
              : std::string("Wine timers"))
      << ", statistics on at " + Micros(s.startMicros) + " ms";
  if (s.holdUps.maxMicros > 0) {
    out << ", label reads held up to " << Micros(s.holdUps.maxMicros) << " ms one in " << s.holdUps.oneIn
        << " (seed " << s.seed << ")";
  }
  out << "\n";
  for (const Catch& ct : s.catches) {
    out << "  " << Micros(ct.atMicros) << " ms  catch " << Short(CatchText(ct.text))
        << (ct.window ? " (other window)" : "") << ", gaps " << Micros(ct.gapsMicros[0]) << "/"
        << Micros(ct.gapsMicros[1]) << "/" << Micros(ct.gapsMicros[2]) << " ms\n";
  }
  for (const Action& a : s.actions)
    out << "  " << Micros(a.atMicros) << " ms  " << kActs[static_cast<int>(a.act)] << "\n";
  for (const Blank& b : s.blanks) {
    out << "  " << Micros(b.atMicros) << " ms  blank for " << Micros(b.lengthMicros) << " ms, writes "
        << Micros(b.gapMicros) << " ms apart, back with " << (b.replaced ? "new lines" : "the same lines")
        << "\n";
  }
  for (const Stall& st : s.stalls) {
    out << "  " << Micros(st.atMicros) << " ms  stall of " << Micros(st.lengthMicros) << " ms\n";
  }
  if (s.dropLine >= 0) out << "  the table loses line " << s.dropLine << "\n";
  return out.str();
}

std::string Report(const Outcome& outcome) {
  std::string all;
  for (const std::string& f : outcome.faults) all += "  " + f + "\n";
  for (const std::string& r : outcome.trace) all += "    " + r + "\n";
  return all;
}

}  // namespace zandor::feedmodel
