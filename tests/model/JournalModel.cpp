#include "JournalModel.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include "journal/JournalQueue.h"
#include "journal/JournalText.h"
#include "journal/JournalWriter.h"
#include "stats/RankingMode.h"
#include "stats/CatchTable.h"

namespace zandor::journalmodel {
namespace {

using journal::Disk;
using journal::Mark;
using journal::MarkKind;
using journal::Stamp;

constexpr uint32_t kRefused = 5;  // what a refused call says (access denied)
constexpr uint32_t kInUse = 32;   // a sharing violation

// A copy killed at a disk call: unwinds its writer to where its step began.
struct Killed {
  int process = 0;
};

// The folder all copies share.
struct Folder {
  std::map<std::string, std::string> files;
  std::map<int, std::string> ledgers;
  std::map<int, int> locks;                  // copy number -> the run holding it
  std::map<int, int> lastClaim;              // copy number -> the run that took it last
  std::map<int, std::string> newestAtClaim;  // run -> the newest file of its copy number when it took it
  std::set<int> behind;                      // runs that wrote a day older than that file
};

class World;

// One copy's view of the folder: the product's calls, one step each, with
// the schedule's faults and the other threads' steps in between.
class ModelDisk : public Disk {
 public:
  ModelDisk(World& world, int process, int run) : world_(world), process_(process), run_(run) {}

  Claim ClaimCopy(int copy, uint32_t& error) override;
  uint32_t Open(const std::string& name, int64_t& size) override;
  uint32_t Read(int64_t at, size_t size, std::string& bytes) override;
  uint32_t Write(int64_t at, std::string_view text, size_t& written) override;
  uint32_t Flush() override;
  uint32_t Truncate(int64_t size) override;
  void Close() override { open_.clear(); }
  uint32_t ReadLedger(int copy, std::string& text) override;
  uint32_t WriteLedger(int copy, const std::string& text) override;

 private:
  Fault Step();

  World& world_;
  int process_;
  int run_;
  std::string open_;
};

// One run of one copy, from its start to its end or death.
struct Run {
  int id = 0;
  int process = 0;
  std::unique_ptr<ModelDisk> disk;
  std::unique_ptr<journal::JournalWriter> writer;
  bool statsOn = true;
  bool modeMb = false;
  std::string nick = "Nick";
  int catches = 0;
  bool busy = false;      // its writer is in the middle of a step
  bool stopping = false;  // closing: no more hand-overs
  bool killed = false;
  bool lostAny = false;  // lines of its own it did not write
  // What it showed: the catches of its last count, and when it began.
  std::vector<std::string> countLines;
  std::vector<std::string> handed;  // every catch line, in order
};

class World {
 public:
  explicit World(const Schedule& s) : s_(s) {
    clock_ = s.startSeconds;
    for (int p = 0; p < s.copies; ++p) StartRun(p);
  }

  void RunAll();
  Outcome Check();

  Fault StepFault(int process);
  Folder folder;
  Outcome out;
  int64_t refusedCuts = 0;

 private:
  void StartRun(int process);
  void RunOp(const Op& op);
  void Do(const Op& op);
  Stamp Now() const;
  Mark Setup(const Run& run) const;
  void Hand(Run& run, journal::Waiting item);
  void Kill(Run& run);
  void End(Run& run);
  void Fail(const std::string& what) { out.faults.push_back(what); }

  const Schedule& s_;
  int64_t clock_ = 0;
  int64_t step_ = 0;
  std::vector<std::unique_ptr<Run>> runs_;  // every run, in order of start
  std::vector<Run*> live_;                  // by process; null once ended or killed
  std::multimap<int64_t, Op> during_;       // ops waiting for their disk call
  bool sound_ = false;                      // the disk no longer fails
  bool clockWentBackADay_ = false;
  bool marksMaySayTwice_ = false;  // a copy ended still owing its ledger's removal
  void CheckReplays();
  // A catch line cut short by a death mid-write or a cut-back refused: it
  // reads as a catch with a cut text (nothing in the file tells it from a
  // line an editor saved without its line break). Counted as damage.
  bool Torn(const std::string& feedLine) const {
    for (const auto& run : runs_) {
      for (const std::string& line : run->handed) {
        if (line.size() > feedLine.size() && line.starts_with(feedLine)) return true;
      }
    }
    return false;
  }
};

Fault World::StepFault(int process) {
  ++step_;
  out.diskCalls = step_;
  // The other threads' steps at this call.
  for (auto at = during_.find(step_); at != during_.end() && at->first == step_; at = during_.find(step_)) {
    const Op op = at->second;
    during_.erase(at);
    const Run* run = op.copy < static_cast<int>(live_.size()) ? live_[static_cast<size_t>(op.copy)] : nullptr;
    const bool writes =
        op.kind == OpKind::kWrite || op.kind == OpKind::kClose || op.kind == OpKind::kSessionEnd;
    if (run && run->busy && writes) {
      // One writer thread a copy: its next step comes after this one.
      during_.emplace(step_ + 1, op);
      continue;
    }
    RunOp(op);
  }
  for (const DiskFault& f : s_.faults) {
    if (f.step == step_ && !sound_) {
      if (f.fault == Fault::kKill) throw Killed{process};
      return f.fault;
    }
  }
  return Fault::kNone;
}

Disk::Claim ModelDisk::ClaimCopy(int copy, uint32_t& error) {
  const Fault f = Step();
  auto& locks = world_.folder.locks;
  if (f == Fault::kRefuse || (locks.contains(copy) && locks[copy] != run_)) {
    error = kInUse;
    return Claim::kInUse;
  }
  locks[copy] = run_;
  world_.folder.lastClaim[copy] = run_;
  for (const auto& [name, text] : world_.folder.files) {
    const std::optional<journal::DayFile> day = journal::DayFileOf(name);
    if (day && day->copy == copy) world_.folder.newestAtClaim[run_] = name;
  }
  return Claim::kTaken;
}

uint32_t ModelDisk::Open(const std::string& name, int64_t& size) {
  if (Step() == Fault::kRefuse) return kRefused;
  const std::optional<journal::DayFile> day = journal::DayFileOf(name);
  const auto held = world_.folder.locks.find(day ? day->copy : 0);
  if (held == world_.folder.locks.end() || held->second != run_) {
    world_.out.faults.push_back("run " + std::to_string(run_) + " opens " + name +
                                " without holding its lock");
  }
  const auto newest = world_.folder.newestAtClaim.find(run_);
  if (newest != world_.folder.newestAtClaim.end() && name < newest->second) world_.folder.behind.insert(run_);
  open_ = name;
  size = static_cast<int64_t>(world_.folder.files[name].size());
  return 0;
}

uint32_t ModelDisk::Read(int64_t at, size_t size, std::string& bytes) {
  if (Step() == Fault::kRefuse) return kRefused;
  bytes = world_.folder.files[open_].substr(static_cast<size_t>(at), size);
  return 0;
}

uint32_t ModelDisk::Write(int64_t at, std::string_view text, size_t& written) {
  const Fault f = Step();
  written = 0;
  if (f == Fault::kRefuse) return kRefused;
  std::string& file = world_.folder.files[open_];
  const size_t whole = f == Fault::kShort || f == Fault::kPartThenFail || f == Fault::kKillMidWrite
                           ? text.size() / 2
                           : text.size();
  file.resize(static_cast<size_t>(at));
  file.append(text.substr(0, whole));
  written = whole;
  if (f == Fault::kKillMidWrite) throw Killed{process_};
  return f == Fault::kPartThenFail ? kRefused : 0;
}

uint32_t ModelDisk::Flush() { return Step() == Fault::kRefuse ? kRefused : 0; }

uint32_t ModelDisk::Truncate(int64_t size) {
  if (Step() == Fault::kRefuse) {
    ++world_.refusedCuts;
    return kRefused;
  }
  world_.folder.files[open_].resize(static_cast<size_t>(size));
  return 0;
}

uint32_t ModelDisk::ReadLedger(int copy, std::string& text) {
  if (Step() == Fault::kRefuse) return kRefused;
  const auto found = world_.folder.ledgers.find(copy);
  text = found == world_.folder.ledgers.end() ? "" : found->second;
  return 0;
}

uint32_t ModelDisk::WriteLedger(int copy, const std::string& text) {
  // Written beside and moved over: whole or not at all.
  if (Step() == Fault::kRefuse) return kRefused;
  if (text.empty()) {
    world_.folder.ledgers.erase(copy);
  } else {
    world_.folder.ledgers[copy] = text;
  }
  return 0;
}

Fault ModelDisk::Step() { return world_.StepFault(process_); }

Stamp World::Now() const {
  // Days from 2026-12-17; December has 31, then January.
  const int64_t day = clock_ >= 0 ? clock_ / 86400 : -1 - (-clock_ - 1) / 86400;
  const int64_t second = clock_ - day * 86400;
  Stamp stamp{2026, 12, static_cast<int>(17 + day), {}};
  if (stamp.day > 31) stamp = {2027, 1, stamp.day - 31, {}};
  stamp.time = {static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                static_cast<int>(second % 60)};
  return stamp;
}

Mark World::Setup(const Run& run) const {
  return {MarkKind::kStart, run.modeMb ? "MB" : "MK", "", run.nick, 0};
}

void World::StartRun(int process) {
  auto run = std::make_unique<Run>();
  run->id = static_cast<int>(runs_.size());
  run->process = process;
  run->disk = std::make_unique<ModelDisk>(*this, process, run->id);
  run->writer = std::make_unique<journal::JournalWriter>(*run->disk, s_.maxWaiting);
  if (live_.size() <= static_cast<size_t>(process)) live_.resize(static_cast<size_t>(process) + 1);
  live_[static_cast<size_t>(process)] = run.get();
  runs_.push_back(std::move(run));
  // A start is a count's beginning: "Запуск" heads the first text written.
}

void World::Hand(Run& run, journal::Waiting item) { run.writer->Hand(std::move(item)); }

void World::Kill(Run& run) {
  ++out.kills;
  run.killed = true;
  run.lostAny = run.writer->Pending();
  out.linesLostInKill += run.writer->Unwritten();
  End(run);
}

// The process is gone: the system lets go of its locks.
void World::End(Run& run) {
  if (run.writer->LedgerOwed()) marksMaySayTwice_ = true;
  std::erase_if(folder.locks, [&](const auto& lock) { return lock.second == run.id; });
  live_[static_cast<size_t>(run.process)] = nullptr;
}

void World::RunOp(const Op& op) {
  Run* run = op.copy < static_cast<int>(live_.size()) ? live_[static_cast<size_t>(op.copy)] : nullptr;
  if (op.kind == OpKind::kClockStep) {
    const int64_t before = Now().day;
    clock_ = std::max<int64_t>(0, clock_ + op.seconds);
    // Day files then no longer stand in the order they were written: a
    // count read across midnight may take in an older day's lines.
    if (Now().day != before && op.seconds < 0) clockWentBackADay_ = true;
    return;
  }
  if (op.kind == OpKind::kStart) {
    if (!run) StartRun(op.copy);
    return;
  }
  if (!run) return;
  const bool writes =
      op.kind == OpKind::kWrite || op.kind == OpKind::kClose || op.kind == OpKind::kSessionEnd;
  if (writes) run->busy = true;
  try {
    Do(op);
  } catch (const Killed& killed) {
    if (killed.process != op.copy) throw;
    Kill(*run);
  }
  if (writes) run->busy = false;
}

void World::Do(const Op& op) {
  Run& run = *live_[static_cast<size_t>(op.copy)];
  const Stamp now = Now();
  if (run.stopping) return;
  auto mark = [&](MarkKind kind) {
    Mark m = Setup(run);
    m.kind = kind;
    std::string line = journal::MarkLine(now.time, m);
    Hand(run, {now, std::move(m), std::move(line), 1, true});
    ++out.linesHanded;
  };
  switch (op.kind) {
    case OpKind::kCatch: {
      if (!run.statsOn) return;
      ++run.catches;
      // P0..P3, so the table never fills; the weight names the run and the catch.
      std::string line = "P" + std::to_string(run.catches % 4) + " caught " + std::to_string(run.catches) +
                         "," + std::to_string(100 + run.id).substr(1) + " kg";
      run.countLines.push_back(line);
      run.handed.push_back(line);
      Hand(run, {now, Setup(run), journal::CatchLine(now.time, line), 1, false});
      ++out.linesHanded;
      return;
    }
    case OpKind::kStatsOn:
    case OpKind::kStatsOff:
      if (run.statsOn == (op.kind == OpKind::kStatsOn)) return;
      run.statsOn = op.kind == OpKind::kStatsOn;
      mark(run.statsOn ? MarkKind::kStatsOn : MarkKind::kStatsOff);
      return;
    case OpKind::kClear:
    case OpKind::kMode:
      if (op.kind == OpKind::kMode) run.modeMb = !run.modeMb;
      run.countLines.clear();
      mark(op.kind == OpKind::kMode ? MarkKind::kMode : MarkKind::kClear);
      return;
    case OpKind::kNick:
      run.nick = run.nick == "Nick" ? "Other" : "Nick";
      Hand(run, {now, Setup(run), "", 0, false});
      return;
    case OpKind::kWrite:
      run.writer->WriteWaiting();
      return;
    case OpKind::kClose:
      run.stopping = true;
      run.writer->MarkOverflow(now, Setup(run));
      run.writer->WriteWaiting();
      // "Отмена" in the box: the player was told how many.
      out.linesTold += run.writer->Unwritten();
      // A new nickname alone is let go without a box: its mark is lost.
      run.lostAny = run.writer->Pending();
      End(run);
      return;
    case OpKind::kSessionEnd: {
      run.stopping = true;
      run.writer->MarkOverflow(now, Setup(run));
      run.writer->WriteWaiting();
      const int64_t left = run.writer->Unwritten();
      run.lostAny = run.writer->Pending();
      const int64_t noted = run.writer->NoteLost(now);
      // What the ledger could not take is gone unmarked, as in a kill.
      out.linesLostInKill += left - noted;
      End(run);
      return;
    }
    case OpKind::kStart:
    case OpKind::kClockStep:
      return;
  }
}

void World::RunAll() {
  for (const Op& op : s_.ops) {
    if (op.duringStep > step_) {
      during_.emplace(op.duringStep, op);
    } else {
      RunOp(op);
    }
  }
  // Steps whose disk call never came run now, in order.
  for (auto& [at, op] : std::multimap<int64_t, Op>(std::move(during_))) RunOp(op);
  during_.clear();
  // Every copy closes; each copy's files then replay to what it showed.
  for (Run* run : std::vector<Run*>(live_)) {
    if (run) RunOp({OpKind::kClose, run->process});
  }
  CheckReplays();
  // Every copy number with a ledger left starts once more on a sound disk
  // (as many copies at once as its number) and writes a line, which brings
  // the ledger's marks in.
  sound_ = true;
  const int last = folder.ledgers.empty() ? 0 : folder.ledgers.rbegin()->first;
  for (int copy = 0; copy < last; ++copy) {
    const int process = s_.copies + copy;
    StartRun(process);
    RunOp({OpKind::kCatch, process});
    RunOp({OpKind::kWrite, process});
  }
  for (int copy = 0; copy < last; ++copy) RunOp({OpKind::kClose, s_.copies + copy});
  if (!folder.ledgers.empty()) Fail("a ledger is left after its copy number started again");
}

// The lines of the files, and whose each catch is.
struct FileLine {
  std::string file;
  int fileCopy = 1;
  int runId = -1;  // of a catch line
  std::string feedLine;
};

int RunOfLine(const std::string& feedLine) {
  // "P1 caught 3,07 kg": the two digits after the comma.
  const size_t comma = feedLine.rfind(',');
  if (comma == std::string::npos || comma + 3 > feedLine.size()) return -1;
  return (feedLine[comma + 1] - '0') * 10 + (feedLine[comma + 2] - '0');
}

std::string Standings(const CatchTable& table) {
  std::string text = table.OwnText();
  for (int32_t i = 0; i < table.Count(); ++i) text += " | " + table.EntryText(i);
  return text;
}

// Each copy number's files, replayed, give the standings of the copy that
// wrote them last, where it lost no line and its clock kept its days.
void World::CheckReplays() {
  for (const auto& [copy, runId] : folder.lastClaim) {
    const Run* run = runs_[static_cast<size_t>(runId)].get();
    std::vector<std::string_view> texts;
    for (const auto& [name, text] : folder.files) {
      const std::optional<journal::DayFile> day = journal::DayFileOf(name);
      if (day && day->copy == copy) texts.push_back(text);
    }
    size_t written = 0;
    // A copy whose lines waited past midnight and went into files of a
    // number another copy had written the next day in: a count read across
    // midnight then takes in the other copy's day.
    const bool behind = folder.behind.contains(runId);
    for (const auto& [name, text] : folder.files) {
      const std::optional<journal::DayFile> day = journal::DayFileOf(name);
      if (!day || day->copy != copy) continue;
      for (const journal::Entry& entry : journal::ParseJournal(text).entries) {
        if (entry.mark || RunOfLine(entry.feedLine) != run->id) continue;
        ++written;
      }
    }
    if (behind) continue;
    if (clockWentBackADay_ || run->killed || run->lostAny || written != run->handed.size()) continue;
    const std::optional<journal::Replay> replay =
        journal::ReplayJournal(journal::ParseJournals(texts).entries);
    // Lines lost beyond the store: the count it showed is not all there.
    if (replay && replay->lostLines > 0) continue;
    CatchTable shown;
    shown.SetCountMode(run->modeMb ? CountMode::kHeaviest : CountMode::kCatches);
    shown.SetFishFilter(kAnyFishFilter);
    shown.SetNick(run->nick);
    for (const std::string& line : run->countLines) shown.AddLine(line);
    ++out.replaysChecked;
    if (!replay || Standings(replay->table) != Standings(shown)) {
      Fail("copy " + std::to_string(copy) + "'s files replay to \"" +
           (replay ? Standings(replay->table) : "") + "\", run " + std::to_string(run->id) + " showed \"" +
           Standings(shown) + "\"");
    }
  }
}

Outcome World::Check() {
  std::map<std::string, int> seen;
  // Each run's catch lines, file by file.
  std::map<std::pair<int, std::string>, std::vector<std::string>> writtenByRun;
  // A death mid-write, or a cut-back refused and never made good, may each
  // leave one line damaged.
  const int64_t allowedDamage = out.kills + refusedCuts;
  int64_t damaged = 0;
  // Marks count lines, catch lines and the marks handed over alike.
  int64_t writtenLines = 0;
  for (const auto& [name, text] : folder.files) {
    const std::optional<journal::DayFile> day = journal::DayFileOf(name);
    if (!day) Fail("a file the journal should not make: " + name);
    if (text.empty()) continue;
    if (text.rfind(journal::kBom, 0) != 0) Fail(name + " does not begin with the byte order mark");
    const journal::ParsedJournal parsed = journal::ParseJournal(text);
    damaged += static_cast<int64_t>(parsed.malformed.size());
    int lastRun = -1;
    std::set<int> finished;
    for (const journal::Entry& entry : parsed.entries) {
      if (entry.mark) {
        const MarkKind kind = entry.mark->kind;
        if (kind == MarkKind::kLost) out.linesMarkedLost += entry.mark->lost;
        // The writer's own marks were never handed over.
        if (kind != MarkKind::kStart && kind != MarkKind::kNewDay && kind != MarkKind::kNick &&
            kind != MarkKind::kLost)
          ++writtenLines;
        continue;
      }
      if (Torn(entry.feedLine)) {
        ++damaged;
        continue;
      }
      ++out.linesWritten;
      ++writtenLines;
      if (seen[entry.feedLine]++ > 0) Fail("written twice: " + entry.feedLine + " in " + name);
      const int runId = RunOfLine(entry.feedLine);
      if (runId != lastRun) {
        if (lastRun >= 0) finished.insert(lastRun);
        if (finished.contains(runId)) Fail(name + " mixes two copies' lines: " + entry.feedLine);
        lastRun = runId;
      }
      writtenByRun[{runId, name}].push_back(entry.feedLine);
    }
  }
  if (damaged > allowedDamage) {
    Fail(std::to_string(damaged) + " damaged lines, with " + std::to_string(allowedDamage) +
         " faults that may damage one");
  }
  const int64_t missing = out.linesHanded - writtenLines;
  const int64_t accounted = out.linesMarkedLost + out.linesLostInKill + out.linesTold;
  if (missing < 0) Fail("more lines written than handed over: " + std::to_string(-missing));
  if (missing > accounted) {
    Fail(std::to_string(missing) + " lines missing, " + std::to_string(accounted) + " accounted for");
  }
  if (out.kills == 0 && refusedCuts == 0 && !marksMaySayTwice_ && missing != accounted) {
    Fail("without a kill, " + std::to_string(missing) + " lines missing but " + std::to_string(accounted) +
         " accounted for");
  }
  // In each file, in the order handed over (a clock set back a day puts
  // later lines in an earlier day's file).
  for (const auto& [key, written] : writtenByRun) {
    const Run* run =
        key.first >= 0 && key.first < static_cast<int>(runs_.size()) ? runs_[key.first].get() : nullptr;
    size_t at = 0;
    for (const std::string& line : written) {
      while (run && at < run->handed.size() && run->handed[at] != line) ++at;
      if (!run || at == run->handed.size()) {
        Fail(key.second + " has a line out of order or never handed over: " + line);
        break;
      }
    }
  }
  return out;
}

}  // namespace

Outcome Simulate(const Schedule& schedule, const std::function<void(Files&)>& tamper) {
  World world(schedule);
  world.RunAll();
  if (tamper) tamper(world.folder.files);
  Outcome out = world.Check();
  out.files = world.folder.files;
  return out;
}

Schedule RandomSchedule(uint64_t seed, int length) {
  std::mt19937_64 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
  Schedule s;
  s.copies = 2 + pick(2);
  s.maxWaiting = 3 + pick(8);
  s.startSeconds = pick(3) == 0 ? 86400 - 30 : pick(86400);
  int64_t expectedSteps = 0;
  for (int i = 0; i < length; ++i) {
    Op op;
    op.copy = pick(s.copies);
    const int roll = pick(100);
    if (roll < 40) {
      op.kind = OpKind::kCatch;
    } else if (roll < 62) {
      op.kind = OpKind::kWrite;
      expectedSteps += 6;
    } else if (roll < 66) {
      op.kind = pick(2) ? OpKind::kStatsOff : OpKind::kStatsOn;
    } else if (roll < 70) {
      op.kind = pick(2) ? OpKind::kClear : OpKind::kMode;
    } else if (roll < 74) {
      op.kind = OpKind::kNick;
    } else if (roll < 78) {
      op.kind = pick(3) ? OpKind::kClose : OpKind::kSessionEnd;
    } else if (roll < 85) {
      op.kind = OpKind::kStart;
    } else {
      op.kind = OpKind::kClockStep;
      const int64_t steps[] = {1, 7, 61, 3600, -5, -3600, 86400, -86400};
      op.seconds = steps[pick(8)];
    }
    // Now and then while a disk call is under way.
    if (pick(4) == 0 && expectedSteps > 0) op.duringStep = 1 + pick(static_cast<int>(expectedSteps) + 1);
    s.ops.push_back(op);
  }
  const int faults = pick(6);
  for (int i = 0; i < faults; ++i) {
    s.faults.push_back({1 + pick(static_cast<int>(expectedSteps) + 1), static_cast<Fault>(1 + pick(5))});
  }
  return s;
}

std::string Describe(const Schedule& s) {
  static const char* const kOps[] = {"catch", "stats-on", "stats-off",   "clear", "mode", "nick",
                                     "write", "close",    "session-end", "start", "clock"};
  static const char* const kFaults[] = {"none",           "refuse", "short",
                                        "part-then-fail", "kill",   "kill-mid-write"};
  std::ostringstream text;
  text << "copies " << s.copies << ", store " << s.maxWaiting << ", clock " << s.startSeconds << " s\n";
  for (const Op& op : s.ops) {
    text << "  " << kOps[static_cast<int>(op.kind)] << " copy " << op.copy;
    if (op.kind == OpKind::kClockStep) text << " by " << op.seconds << " s";
    if (op.duringStep > 0) text << " during disk call " << op.duringStep;
    text << "\n";
  }
  for (const DiskFault& f : s.faults)
    text << "  fault " << kFaults[static_cast<int>(f.fault)] << " at call " << f.step << "\n";
  return text.str();
}

}  // namespace zandor::journalmodel
