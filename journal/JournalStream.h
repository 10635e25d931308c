#pragma once

// A journal read as it comes, in pieces of any size: the parse and the replay
// of JournalText.h in one pass, holding a line at a time, not the file.
// ParseJournal and ReplayJournal are these over text already in memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JournalText.h"

namespace zandor::journal {

// The bytes of one file, in order. Read returns how many it put into `into`
// (at most `size`), 0 at the end; it throws std::runtime_error (a UTF-8
// message for the player) when the file cannot be read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t Read(char* into, size_t size) = 0;
};

// Text already in memory.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  size_t Read(char* into, size_t size) override;

 private:
  std::string_view text_;
};

// Where the parse hands each line, in the file's order.
class JournalSink {
 public:
  virtual ~JournalSink() = default;
  virtual void Take(Entry&& entry) = 0;
  virtual void Take(Malformed&& line) = 0;
};

// ParseJournal fed in pieces: each line goes to the sink once its line break
// (or Finish) has come, with the same entries and malformed lines.
class JournalParser {
 public:
  // kMarks passes over every line that does not begin "# " unread: a day's
  // marks, numbered as the replay numbers them, without reading its catches.
  enum class Lines { kAll, kMarks };

  explicit JournalParser(JournalSink& sink, int32_t file = 0, Lines lines = Lines::kAll)
      : sink_(sink), file_(file), lines_(lines) {}

  void Feed(std::string_view bytes);
  // The end of the file: its last line, should it have no line break.
  void Finish();

 private:
  void Line(std::string_view line);

  JournalSink& sink_;
  int32_t file_;
  Lines lines_;
  int32_t lineNumber_ = 0;
  std::string partial_;  // a line whose break has not come yet
};

// ReplayJournal fed entry by entry (and told of malformed lines, which it
// counts while it replays). Holds the table and, only while no mark has come
// and none was chosen, the catch lines before the first mark.
class JournalReplayer final : public JournalSink {
 public:
  explicit JournalReplayer(std::optional<int32_t> markNumber = std::nullopt,
                           ReplayEnd end = ReplayEnd::kEntriesEnd)
      : markNumber_(markNumber), end_(end) {}

  void Add(const Entry& entry);
  void Take(Entry&& entry) override { Add(entry); }
  void Take(Malformed&& line) override;

  // The chosen mark has come (at once when none was chosen).
  bool Begun() const { return !markNumber_ || fromMark_; }
  // The chosen count has ended: nothing after it changes the replay.
  bool Ended() const { return ended_; }
  // What ReplayJournal gives for the entries added.
  std::optional<Replay> Finish();

 private:
  void Begin(const Entry& mark);
  void Replayed(const Entry& entry);
  void CatchLine(const Entry& entry);

  std::optional<int32_t> markNumber_;
  ReplayEnd end_;
  Replay replay_;
  int32_t marks_ = 0;      // seen so far
  bool fromMark_ = false;  // set up from the chosen mark, or from the last that begins a count
  bool setUp_ = false;     // set up at all
  bool ended_ = false;
  std::vector<Entry> waiting_;  // catch lines before the first mark
};

}  // namespace zandor::journal
