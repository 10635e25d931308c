/*
 * Finds past days in a journal folder and replays one count from them, even where it ran past
 * midnight into later files. Days are listed newest first, and the search for a following day
 * relies on that order. ReadMarks gives a day's marks, MarkToOffer picks a number among them, and
 * ReadCount takes such a number and replays from there, file after file. Files are read in pieces,
 * and a stop request ends a read with no result.
 */
#include "PastCount.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace zandor::journal {
namespace {

// A read's piece: the line buffer and the table are what the reading holds
// besides it.
constexpr size_t kPiece = 64 * 1024;
// Longer than any first line "Новый день" could be; a file whose first line
// runs on past it does not begin so.
constexpr size_t kLongestFirstLine = 64 * 1024;

// The tuple holds references into `day`, so it must be compared while that object still lives.
auto Order(const DayFile& day) { return std::tie(day.year, day.month, day.day, day.copy); }

// Feeds the whole file to the parser, piece by piece, while `more` says so.
// False when stopped.
template <typename More>
bool ReadAll(ByteSource& file, JournalParser& parser, std::stop_token stop, More more) {
  std::string piece(kPiece, '\0');
  // `more` is asked before each read, so a caller that has what it needs spares the rest of the
  // file. The piece in hand is still parsed whole.
  while (more()) {
    if (stop.stop_requested()) return false;
    const size_t got = file.Read(piece.data(), piece.size());
    if (got == 0) break;
    parser.Feed(std::string_view(piece.data(), got));
  }
  parser.Finish();
  // Asked once more, so that a stop during the last piece also counts as stopped.
  return !stop.stop_requested();
}

class MarksOnly final : public JournalSink {
 public:
  void Take(Entry&& entry) override { marks.push_back(std::move(entry)); }
  void Take(Malformed&& /*line*/) override {}
  std::vector<Entry> marks;
};

class FirstEntry final : public JournalSink {
 public:
  void Take(Entry&& entry) override { first = std::move(entry); }
  void Take(Malformed&& /*line*/) override {}
  std::optional<Entry> first;
};

}  // namespace

std::vector<DayFile> DaysOf(const std::vector<std::string>& names) {
  std::vector<DayFile> days;
  for (const std::string& name : names) {
    if (const std::optional<DayFile> day = DayFileOf(name)) days.push_back(*day);
  }
  // Newest first, and within one date the higher copy first: "2026-12-17.2.txt" comes before
  // "2026-12-17.txt".
  std::sort(days.begin(), days.end(), [](const DayFile& a, const DayFile& b) { return Order(a) > Order(b); });
  return days;
}

std::vector<DayFile> DaysIn(const DayFolder& folder) { return DaysOf(folder.Names()); }

std::string DayTitle(const DayFile& day) {
  std::string title = DayFileName(day.year, day.month, day.day);
  title.resize(title.size() - 4);  // ".txt"
  if (day.copy > 1) title += " (копия " + std::to_string(day.copy) + ")";
  return title;
}

std::optional<size_t> NextDayOf(const std::vector<DayFile>& days, size_t at) {
  // Later days have lower indexes, so the search runs down from `at`. With the 18th, the 17th's
  // copy 2 and the 17th listed, index 2 passes over copy 2 and gives 0. Index 0 has nothing after
  // it.
  for (size_t i = at; i-- > 0;) {
    if (days[i].copy == days[at].copy) return i;
  }
  return std::nullopt;
}

bool ContinuesDayBefore(ByteSource& file) {
  std::string line;
  std::array<char, 256> piece{};
  size_t end = std::string::npos;
  while (end == std::string::npos && line.size() < kLongestFirstLine) {
    const size_t got = file.Read(piece.data(), piece.size());
    if (got == 0) break;
    const size_t from = line.size();
    line.append(piece.data(), got);
    // Only the new bytes are searched, as the earlier ones held no line break.
    end = line.find('\n', from);
  }
  if (end != std::string::npos) line.resize(end);
  FirstEntry sink;
  JournalParser parser(sink);
  parser.Feed(line);
  parser.Finish();
  // An empty file or a malformed first line leaves no entry, and so continues nothing.
  return sink.first && sink.first->mark && sink.first->mark->kind == MarkKind::kNewDay;
}

int32_t MarkToOffer(const std::vector<Entry>& entries) {
  int32_t number = 0, offered = 0;
  for (const Entry& entry : entries) {
    if (!entry.mark) continue;
    ++number;
    // The first mark is taken whatever its kind, then each later one that begins a count replaces
    // it. "Новый день", "Очистить", "Статистика выключена" offer 2; without marks the result is 0.
    if (offered == 0 || BeginsCount(entry.mark->kind)) offered = number;
  }
  return offered;
}

std::optional<std::vector<Entry>> ReadMarks(ByteSource& file, std::stop_token stop) {
  MarksOnly sink;
  JournalParser parser(sink, 0, JournalParser::Lines::kMarks);
  if (!ReadAll(file, parser, stop, [] { return true; })) return std::nullopt;
  return std::move(sink.marks);
}

std::optional<std::vector<Entry>> ReadMarks(const DayFolder& folder, const DayFile& day,
                                            std::stop_token stop) {
  return ReadMarks(*folder.Open(day), stop);
}

std::optional<Replay> ReadCount(const DayFolder& folder, const std::vector<DayFile>& days, size_t at,
                                int32_t markNumber, std::stop_token stop) {
  JournalReplayer replayer(markNumber, ReplayEnd::kCountEnd);
  for (int32_t file = 0;; ++file) {
    const std::unique_ptr<ByteSource> source = folder.Open(days[at]);
    // The parser is new for each file but the replayer is shared, which carries the table across
    // midnight.
    JournalParser parser(replayer, file);
    if (!ReadAll(*source, parser, stop, [&] { return !replayer.Ended(); })) return std::nullopt;
    // Marks are numbered from the chosen day's first: one not there is none.
    if (!replayer.Begun()) return std::nullopt;
    if (replayer.Ended()) break;
    const std::optional<size_t> next = NextDayOf(days, at);
    // The look at the first line uses up its own source, so the next round opens the file again
    // and reads it from the start, mark included.
    if (!next || !ContinuesDayBefore(*folder.Open(days[*next]))) break;
    at = *next;
  }
  return replayer.Finish();
}

}  // namespace zandor::journal
