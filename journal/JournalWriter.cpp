#include "JournalWriter.h"

#include <utility>

namespace zandor::journal {
namespace {

// The system's "the write did not complete" (ERROR_WRITE_FAULT), for a write
// that fell short without an error of its own.
constexpr uint32_t kShortWrite = 29;

// Closes the open file however the append ends.
class OpenFile {
 public:
  explicit OpenFile(Disk& disk) : disk_(disk) {}
  ~OpenFile() { disk_.Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

 private:
  Disk& disk_;
};

}  // namespace

uint32_t AppendWhole(Disk& disk, const std::string& name, std::string text, OwedCut& owed) {
  int64_t size = 0;
  if (const uint32_t error = disk.Open(name, size)) return error;
  const OpenFile open(disk);
  if (owed.name == name) {
    if (size == owed.size + static_cast<int64_t>(owed.tail.size())) {
      std::string tail;
      if (const uint32_t error = disk.Read(owed.size, owed.tail.size(), tail)) return error;
      if (tail == owed.tail) {
        if (const uint32_t error = disk.Truncate(owed.size)) return error;
        size = owed.size;
      }
    }
    owed = {};
  }
  if (size == 0) {
    text.insert(0, kBom);
  } else {
    std::string last;
    if (const uint32_t error = disk.Read(size - 1, 1, last)) return error;
    if (last != "\n") text.insert(0, "\r\n");
  }
  size_t written = 0;
  uint32_t error = disk.Write(size, text, written);
  if (error == 0 && written != text.size()) error = kShortWrite;
  if (error == 0) error = disk.Flush();
  if (error != 0 && written > 0 && (disk.Truncate(size) != 0 || disk.Flush() != 0)) {
    owed = {name, size, text.substr(0, written)};
  }
  return error;
}

std::string LedgerText(const std::vector<LedgerEntry>& entries) {
  std::string text;
  for (const LedgerEntry& entry : entries) {
    text += entry.file;
    text += '\t';
    text += entry.markLine;
  }
  return text;
}

std::vector<LedgerEntry> LedgerEntries(std::string_view text) {
  std::vector<LedgerEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    const size_t tab = line.find('\t');
    // Only whole entries: a file name, and a mark line with its CR LF.
    if (tab == std::string_view::npos || tab == 0 || !line.ends_with("\r\n")) continue;
    const std::string file(line.substr(0, tab));
    if (!DayFileOf(file)) continue;
    entries.push_back({file, std::string(line.substr(tab + 1))});
  }
  return entries;
}

void JournalWriter::Hand(Waiting item) { waiting_.Push(std::move(item)); }

uint32_t JournalWriter::Claim() {
  if (copy_ != 0) return 0;
  uint32_t error = 0;
  for (int copy = 1; copy <= kMaxCopies; ++copy) {
    uint32_t refused = 0;
    switch (disk_.ClaimCopy(copy, refused)) {
      case Disk::Claim::kTaken:
        copy_ = copy;
        return 0;
      case Disk::Claim::kInUse:
        error = refused;
        break;
      case Disk::Claim::kFailed:
        return refused;
    }
  }
  return error;
}

// Marks a session's end left in this copy's ledger go to their files before
// anything new; the ledger is removed once they are all written. Each mark
// is appended once however often the disk refuses on the way (should the
// program end between, the next start appends them again: a count of lines
// lost said twice, never a line).
uint32_t JournalWriter::WriteLedgerMarks() {
  if (!ledgerRead_) {
    std::string text;
    if (const uint32_t error = disk_.ReadLedger(copy_, text)) return error;
    ledger_ = LedgerEntries(text);
    ledgerToRemove_ = !text.empty();
    ledgerRead_ = true;
  }
  for (; !ledger_.empty(); ledger_.erase(ledger_.begin())) {
    const LedgerEntry& entry = ledger_.front();
    if (const uint32_t error = AppendWhole(disk_, entry.file, entry.markLine, owed_)) return error;
  }
  if (ledgerToRemove_) {
    if (const uint32_t error = disk_.WriteLedger(copy_, "")) return error;
    ledgerToRemove_ = false;
  }
  return 0;
}

WriterState JournalWriter::WriteWaiting() {
  // A ledger whose marks are in but whose removal was refused.
  if (ledgerToRemove_ && ledger_.empty() && WriteLedgerMarks() != 0) return WriterState::kWaiting;
  while (!waiting_.Empty()) {
    DayRun run = NextRun(waiting_, heads_);
    // A nickname alone, before anything else, says nothing: no lock for it.
    if (!run.text.empty()) {
      if (Claim() != 0 || WriteLedgerMarks() != 0) return WriterState::kWaiting;
      const std::string name = DayFileName(run.day.year, run.day.month, run.day.day, copy_);
      if (AppendWhole(disk_, name, std::move(run.text), owed_) != 0) return WriterState::kWaiting;
    }
    // What was handed over meanwhile waits behind these.
    for (; run.items > 0; --run.items) waiting_.PopFront();
    heads_ = run.heads;
  }
  return WriterState::kWriting;
}

int64_t JournalWriter::NoteLost(const Stamp& now) {
  const int64_t lost = waiting_.Unwritten();
  if (lost == 0) return 0;
  if (Claim() != 0) return 0;
  const Waiting* first = waiting_.Empty() ? nullptr : &*waiting_.begin();
  // Where the lines would have gone: the first one's day and setup.
  const Stamp stamp = first ? first->stamp : now;
  Mark mark{MarkKind::kLost, "MK", "", "", lost};
  if (first) {
    mark.mode = first->setup.mode;
    mark.fish = first->setup.fish;
    mark.nick = first->setup.nick;
  }
  // What the ledger holds and was not appended yet stays in it.
  std::string text;
  if (!ledgerRead_ && disk_.ReadLedger(copy_, text) != 0) return 0;
  std::vector<LedgerEntry> entries = ledgerRead_ ? ledger_ : LedgerEntries(text);
  entries.push_back({DayFileName(stamp.year, stamp.month, stamp.day, copy_), MarkLine(stamp.time, mark)});
  if (disk_.WriteLedger(copy_, LedgerText(entries)) != 0) return 0;
  // Noted: should the program live on, they are not written besides.
  ledgerRead_ = false;
  waiting_.Clear();
  return lost;
}

}  // namespace zandor::journal
