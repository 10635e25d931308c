#pragma once

// What the journal's writer decides, apart from the thread it runs on and
// the disk it writes to: which files this copy of Zandor writes, what goes
// into them, and what happens when the disk refuses, writes short or the
// session ends. Platform-free: Journal.cpp gives it the folder beside the
// executable and a thread; the journal's model gives it a disk that fails.
//
// Copies share a folder without ever comparing their clocks or dropping a
// line on an assumption: each copy writes files of its own. At its first
// write a copy takes the lowest free copy lock ("Zandor.lock" for copy 1,
// "Zandor.N.lock" for copy N) and keeps it until it ends, since the files it
// names hold that copy's count; copy N writes "YYYY-MM-DD.N.txt" (copy 1
// "YYYY-MM-DD.txt"). A lock the system refuses for any reason (another copy,
// a backup tool) only moves this copy on to the next number: no line is lost
// for it. A copy that never writes a line takes no lock.
//
// Lines a session's end left unwritten are noted in the copy's ledger
// ("Zandor.N.lost"): each entry is a "Потеряны строки" mark and the day's file
// it belongs to. The next copy that takes that number appends the marks to
// their files first, then empties the ledger.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "JournalQueue.h"

namespace zandor::journal {

// The journal's folder, one call a step; each returns 0 or the system's error.
class Disk {
 public:
  virtual ~Disk() = default;

  enum class Claim { kTaken, kInUse, kFailed };
  // Copy `copy`'s lock, held until the disk object goes. kInUse: the system
  // refused to share it (another copy holds it, or some other program).
  virtual Claim ClaimCopy(int copy, uint32_t& error) = 0;

  // A file of the folder, opened for reading and writing (made when
  // missing), and its size; one file is open at a time.
  virtual uint32_t Open(const std::string& name, int64_t& size) = 0;
  // Up to `size` bytes from `at` (fewer at the file's end).
  virtual uint32_t Read(int64_t at, size_t size, std::string& bytes) = 0;
  // May write less than asked without an error (a full disk).
  virtual uint32_t Write(int64_t at, std::string_view text, size_t& written) = 0;
  virtual uint32_t Flush() = 0;
  virtual uint32_t Truncate(int64_t size) = 0;
  virtual void Close() = 0;

  // The ledger of copy `copy`: its whole text ("" when there is none), and
  // written whole or removed ("" removes it).
  virtual uint32_t ReadLedger(int copy, std::string& text) = 0;
  virtual uint32_t WriteLedger(int copy, const std::string& text) = 0;
};

// A cut still owed to a file: a write failed and cutting it back failed too.
struct OwedCut {
  std::string name;  // empty: none
  int64_t size = 0;  // before the write
  std::string tail;  // what the write put there, as far as the system said
};

// Appends `text` to the file `name` so that it can safely be done again: a
// new file starts with the byte order mark; a file whose last line has no
// line break (an editor saved it so, or the power went mid-write) gets one
// first; a write that fails or falls short is cut back to the size before
// it, so writing the whole text again later puts no line in twice. Should
// that cut fail as well, it is owed (`owed`) and made before anything else
// is written to the file, where the file still ends in just what that write
// left (another program may have written it since: its text stays). 0, or
// the error.
uint32_t AppendWhole(Disk& disk, const std::string& name, std::string text, OwedCut& owed);

// The ledger's text: one entry a line, "<day's file name><TAB><mark line>"
// (the mark line without its CR LF), and back. Malformed entries are passed
// over on reading.
struct LedgerEntry {
  std::string file;
  std::string markLine;  // with its CR LF
};
std::string LedgerText(const std::vector<LedgerEntry>& entries);
std::vector<LedgerEntry> LedgerEntries(std::string_view text);

// What the writer has to say, for the status line.
enum class WriterState { kWriting, kWaiting };

// The writer of one copy. Not thread-safe: the caller serialises the calls
// (Journal.cpp under its lock, which its disk lets go around each system
// call, so the interface thread can hand lines over meanwhile).
class JournalWriter {
 public:
  JournalWriter(Disk& disk, int64_t maxWaiting) : disk_(disk), waiting_(maxWaiting) {}

  void Hand(Waiting item);

  // Writes what waits, a day's run at a time, until all is written or the
  // disk refuses (it is then tried again later, in full).
  WriterState WriteWaiting();

  // At the session's end, after a last WriteWaiting: what still waits goes
  // into the ledger as one "Потеряны строки" mark, at the time and in the
  // day's file of the first line waiting (`now` when only lines beyond the
  // store wait); the lines noted, 0 when none waited or the ledger could not
  // be written.
  int64_t NoteLost(const Stamp& now);

  // At the end, what still waits and was lost beyond the store gets its mark.
  void MarkOverflow(const Stamp& now, const Mark& setup) { waiting_.MarkLost(now, setup); }

  // The lines handed over and not yet written (JournalQueue.h).
  int64_t Unwritten() const { return waiting_.Unwritten(); }
  // Anything at all waits, a new nickname alone included.
  bool Pending() const { return !waiting_.Empty(); }
  // The ledger's marks are in their files but the ledger could not be
  // removed: the next start of this copy number marks them again.
  bool LedgerOwed() const { return ledgerToRemove_; }
  // The copy whose files this one writes, 0 before its first write.
  int Copy() const { return copy_; }

 private:
  uint32_t Claim();
  uint32_t WriteLedgerMarks();

  Disk& disk_;
  journal::WaitingLines waiting_;
  DayHeads heads_;
  int copy_ = 0;
  bool ledgerRead_ = false;
  std::vector<LedgerEntry> ledger_;  // read and not appended yet
  bool ledgerToRemove_ = false;
  OwedCut owed_;
};

}  // namespace zandor::journal
