/*
 * Reads a journal in pieces and replays it as the entries arrive, with no need for the whole text
 * at once. JournalParser joins bytes into lines and hands its sink an Entry or a Malformed for
 * each line it does not pass over. JournalReplayer takes entries in the order of the file, decides
 * where the count begins and gives the catch lines to its table. Both keep state between calls, so
 * each has a Finish: the parser's hands over a last line without LF, the replayer's returns the
 * result.
 */
#include "JournalStream.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "stats/Cp1251.h"
#include "stats/RankingMode.h"

namespace zandor::journal {
namespace {

constexpr std::string_view kMarkPrefix = "# ";
constexpr char kTab = '\t';
constexpr MarkKind kKinds[] = {MarkKind::kStart,    MarkKind::kStatsOn, MarkKind::kStatsOff,
                               MarkKind::kClear,    MarkKind::kMode,    MarkKind::kNewDay,
                               MarkKind::kTakeOver, MarkKind::kNick,    MarkKind::kLost};

// A line that cannot be read, with its reason.
struct Damaged {
  std::string reason;
};

// Escaped UTF-8 in, code page 1251 out.
std::string FieldOf(std::string_view utf8) {
  std::string text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\t' || c == '\r') throw Damaged{"a raw tab or CR inside a field"};
    if (c != '\\') {
      text += c;
      continue;
    }
    // The pair is taken together, so two backslashes followed by n give one backslash and the
    // letter n, not a line break.
    if (++i == utf8.size()) throw Damaged{"a backslash at the end of a field"};
    switch (utf8[i]) {
      case '\\':
        text += '\\';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'n':
        text += '\n';
        break;
      default:
        throw Damaged{std::string("an unknown escape \\") + utf8[i]};
    }
  }
  return Utf8ToCp1251(text);
}

int TwoDigits(std::string_view text, size_t at, int limit) {
  const char tens = text[at], ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') throw Damaged{"no time HH:MM:SS"};
  const int value = (tens - '0') * 10 + (ones - '0');
  if (value >= limit) throw Damaged{"no time of day"};
  return value;
}

LocalTime TimeOf(std::string_view text) {
  // The length is checked first, so the fixed positions read below exist. "7:05:00" is refused for
  // its seven characters.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') throw Damaged{"no time HH:MM:SS"};
  return {TwoDigits(text, 0, 24), TwoDigits(text, 3, 60), TwoDigits(text, 6, 60)};
}

int64_t LostOf(std::string_view text) {
  if (text.empty() || text.size() > 18) throw Damaged{"no number of lines lost"};
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw Damaged{"no number of lines lost"};
    value = value * 10 + (c - '0');
  }
  return value;
}

// A line with n tabs gives n + 1 fields, empty ones included, so the number of fields tells
// whether a mark is complete.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t tab; (tab = line.find(kTab)) != std::string_view::npos; line.remove_prefix(tab + 1))
    fields.push_back(line.substr(0, tab));
  fields.push_back(line);
  return fields;
}

Entry EntryOf(std::string_view line) {
  Entry entry;
  if (line.rfind(kMarkPrefix, 0) == 0) {
    const std::vector<std::string_view> fields = SplitTabs(line.substr(kMarkPrefix.size()));
    if (fields.size() < 2) throw Damaged{"a mark has five fields: time, kind, mode, fish, nick"};
    entry.time = TimeOf(fields[0]);
    Mark mark;
    const std::string kind = FieldOf(fields[1]);
    const auto known = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](MarkKind k) { return MarkKindText(k) == kind; });
    if (known == std::end(kKinds)) throw Damaged{"an unknown mark \"" + std::string(fields[1]) + "\""};
    mark.kind = *known;
    if (mark.kind == MarkKind::kLost) {
      if (fields.size() != 6) throw Damaged{"\"Потеряны строки\" has six fields, the last the number lost"};
      mark.lost = LostOf(fields[5]);
    } else if (fields.size() != 5) {
      throw Damaged{"a mark has five fields: time, kind, mode, fish, nick"};
    }
    mark.mode = FieldOf(fields[2]);
    if (!RankingModeOf(mark.mode)) throw Damaged{"an unknown mode \"" + std::string(fields[2]) + "\""};
    mark.fish = FieldOf(fields[3]);
    mark.nick = FieldOf(fields[4]);
    entry.mark = std::move(mark);
    return entry;
  }
  const size_t tab = line.find(kTab);
  if (tab == std::string_view::npos) throw Damaged{"neither a mark nor a time and a tab"};
  entry.time = TimeOf(line.substr(0, tab));
  // Only the first tab parts the line. A second raw tab falls into this field and makes FieldOf
  // throw.
  entry.feedLine = FieldOf(line.substr(tab + 1));
  return entry;
}

// Marks that go on with the count under way, as far as it can go on.
bool CarriesCount(MarkKind kind) {
  return kind == MarkKind::kNewDay || kind == MarkKind::kTakeOver || kind == MarkKind::kNick;
}

bool SameCount(const Mark& a, const Mark& b) {
  const RankingMode modeA = RankingModeOf(a.mode).value_or(kRankingModes[0]);
  const RankingMode modeB = RankingModeOf(b.mode).value_or(kRankingModes[0]);
  if (modeA.count != modeB.count || modeA.byFishName != modeB.byFishName) return false;
  return !modeA.byFishName || a.fish == b.fish;
}

// Puts the table at the start of a count. Catch lines must be added after this call, since it
// clears the table.
void SetUp(CatchTable& table, const Mark& mark) {
  // RankingModeOf succeeded when the mark was read; "MK" for a mark made in code.
  const RankingMode mode = RankingModeOf(mark.mode).value_or(kRankingModes[0]);
  table.SetCountMode(mode.count);
  table.SetFishFilter(mode.byFishName ? std::string_view(mark.fish) : kAnyFishFilter);
  table.Clear();
  table.SetNick(mark.nick);
}

}  // namespace

// Hands out the next part and drops it from the view, so the end shows as 0: five bytes read by
// two give 2, 2, 1, 0.
size_t TextSource::Read(char* into, size_t size) {
  const size_t n = std::min(size, text_.size());
  std::copy_n(text_.data(), n, into);
  text_.remove_prefix(n);
  return n;
}

// A piece may end anywhere, even inside a character: what follows its last LF waits in partial_.
// After "ab", the piece "c", LF, "d" gives the line "abc" and leaves "d". A line that lies whole
// within one piece is passed on without a copy.
void JournalParser::Feed(std::string_view bytes) {
  for (size_t end; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    if (partial_.empty()) {
      Line(bytes.substr(0, end));
    } else {
      partial_.append(bytes.substr(0, end));
      Line(partial_);
      partial_.clear();
    }
  }
  partial_.append(bytes);
}

void JournalParser::Finish() {
  std::string_view last = partial_;
  // A text of nothing but the BOM has no lines; without this test it would be reported as an empty
  // one. Line gets partial_ itself, as it takes the BOM off on its own.
  if (lineNumber_ == 0 && last.starts_with(kBom)) last.remove_prefix(kBom.size());
  if (!last.empty()) Line(partial_);
  partial_.clear();
}

void JournalParser::Line(std::string_view line) {
  // Counted before a line can be passed over or refused, so the numbers are those of the file.
  if (lineNumber_++ == 0 && line.starts_with(kBom)) line.remove_prefix(kBom.size());
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // When only marks are wanted, other lines are dropped unchecked and damage in them is not
  // reported. A damaged line that starts like a mark still is.
  if (lines_ == Lines::kMarks && !line.starts_with(kMarkPrefix)) return;
  try {
    if (line.empty()) throw Damaged{"an empty line"};
    if (!IsValidUtf8(line)) throw Damaged{"not UTF-8"};
    Entry entry = EntryOf(line);
    entry.file = file_;
    entry.lineNumber = lineNumber_;
    sink_.Take(std::move(entry));
  } catch (const Damaged& damaged) {
    sink_.Take(Malformed{file_, lineNumber_, damaged.reason});
  }
}

// Where the replay begins: at the chosen mark, or else at the last that
// begins a count, which empties the table of whatever came before it.
// Without either, from the file's start as its first mark says: catch lines
// before that mark wait for it.
void JournalReplayer::Add(const Entry& entry) {
  // Counted before the comparison, so marks are numbered from 1.
  if (entry.mark) ++marks_;
  if (markNumber_) {
    if (!fromMark_) {
      // Entries before the chosen mark are dropped, and the mark itself goes to Begin alone. Later
      // ones reach Replayed, where a new count ends the replay or starts the table over.
      if (entry.mark && marks_ == *markNumber_) Begin(entry);
      return;
    }
  } else if (entry.mark && BeginsCount(entry.mark->kind)) {
    // A later count replaces the earlier one with all its numbers. ended_ is cleared too, since a
    // mark with another mode or fish may have ended the count before.
    replay_ = Replay{};
    waiting_.clear();
    ended_ = false;
    Begin(entry);
    return;
  } else if (!setUp_) {
    if (!entry.mark) {
      waiting_.push_back(entry);
      return;
    }
    replay_.setup = *entry.mark;
    SetUp(replay_.table, replay_.setup);
    setUp_ = true;
    // The waiting lines go in after SetUp, which clears the table, and before the mark itself is
    // replayed below, as in the file.
    for (const Entry& waiting : waiting_) CatchLine(waiting);
    waiting_ = {};
  }
  if (!ended_) Replayed(entry);
}

void JournalReplayer::Take(Malformed&& /*line*/) {
  // Counts damage only in the part replayed: not before the chosen mark, nor after the count's
  // end. With no number chosen, each mark that begins a count sets this back to zero.
  if ((!markNumber_ || fromMark_) && !ended_) ++replay_.malformedLines;
}

void JournalReplayer::Begin(const Entry& mark) {
  replay_.setup = *mark.mark;
  replay_.startFile = mark.file;
  replay_.startLine = mark.lineNumber;
  SetUp(replay_.table, replay_.setup);
  fromMark_ = setUp_ = true;
}

void JournalReplayer::Replayed(const Entry& entry) {
  if (!entry.mark) {
    CatchLine(entry);
    return;
  }
  const Mark& mark = *entry.mark;
  // Tested first, so a kLost mark adds to the sum and its setup is not compared.
  if (mark.kind == MarkKind::kLost) {
    replay_.lostLines += mark.lost;
  } else if (BeginsCount(mark.kind) || (CarriesCount(mark.kind) && !SameCount(mark, replay_.setup))) {
    if (end_ == ReplayEnd::kCountEnd && fromMark_) {
      // From here on Add passes entries over, though the parser may go on feeding them.
      ended_ = true;
      return;
    }
    replay_.setup = mark;
    SetUp(replay_.table, replay_.setup);
  } else if (CarriesCount(mark.kind)) {
    // The same count goes on: the table is not cleared and only the nickname is replaced.
    replay_.setup.nick = mark.nick;
    replay_.table.SetNick(mark.nick);
  }
}

void JournalReplayer::CatchLine(const Entry& entry) {
  // Includes lines that AddLine refuses; those are listed in `skipped` as well, and the replay
  // goes on.
  ++replay_.catchLines;
  try {
    replay_.table.AddLine(entry.feedLine);
  } catch (const EConvertError& error) {
    replay_.skipped.push_back({entry.file, entry.lineNumber, error.what()});
  }
}

std::optional<Replay> JournalReplayer::Finish() {
  // The chosen number was never reached, or was below 1.
  if (markNumber_ && !fromMark_) return std::nullopt;
  // No mark came at all, so each catch line is still waiting. They are counted now under the first
  // ranking mode, and modeAssumed tells the caller so.
  if (!setUp_) {
    replay_.setup.mode = kRankingModes[0].name;
    replay_.modeAssumed = true;
    SetUp(replay_.table, replay_.setup);
    setUp_ = true;
    for (const Entry& waiting : waiting_) CatchLine(waiting);
    waiting_ = {};
  }
  // The result is moved out, so Finish is to be called once, after the last entry.
  return std::move(replay_);
}

}  // namespace zandor::journal
