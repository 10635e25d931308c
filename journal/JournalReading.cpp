// Reading a journal back and replaying it: for a past count in "Вся таблица",
// zandor-stats and the tests.

#include "JournalText.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "stats/Cp1251.h"
#include "stats/RankingMode.h"

namespace zandor::journal {
namespace {

constexpr std::string_view kMarkPrefix = "# ";
constexpr char kTab = '\t';
// EntryOf looks a mark's text up here, so a kind left out of this list reads as an unknown mark.
constexpr MarkKind kKinds[] = {MarkKind::kStart,  MarkKind::kStatsOn,  MarkKind::kStatsOff,
                               MarkKind::kClear,  MarkKind::kMode,     MarkKind::kNewDay,
                               MarkKind::kTakeOver, MarkKind::kNick,   MarkKind::kLost};

// A line that cannot be read, with its reason.
struct Damaged {
  std::string reason;
};

// Escaped UTF-8 in, code page 1251 out.
std::string FieldOf(std::string_view utf8) {
  std::string text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Tabs part the fields, so within a field a tab or CR is accepted only in its escaped form.
    if (c == '\t' || c == '\r') throw Damaged{"a raw tab or CR inside a field"};
    if (c != '\\') {
      text += c;
      continue;
    }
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
  // The escapes are ASCII, which no byte of a multi-byte UTF-8 character can equal, so going byte
  // by byte cannot cut a character. The conversion comes last, on the whole text.
  return Utf8ToCp1251(text);
}

// The caller makes sure that both digits lie within the text. With limit 24, "23" passes and "24"
// is refused.
int TwoDigits(std::string_view text, size_t at, int limit) {
  const char tens = text[at], ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') throw Damaged{"no time HH:MM:SS"};
  const int value = (tens - '0') * 10 + (ones - '0');
  if (value >= limit) throw Damaged{"no time of day"};
  return value;
}

LocalTime TimeOf(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') throw Damaged{"no time HH:MM:SS"};
  return {TwoDigits(text, 0, 24), TwoDigits(text, 3, 60), TwoDigits(text, 6, 60)};
}

// Digits only, so a sign or a space is refused. The longest number taken, 18 digits, is below
// 10^18 and fits int64_t.
int64_t LostOf(std::string_view text) {
  if (text.empty() || text.size() > 18) throw Damaged{"no number of lines lost"};
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw Damaged{"no number of lines lost"};
    value = value * 10 + (c - '0');
  }
  return value;
}

// Empty fields are kept: "a", tab, tab, "b" gives three fields, the middle one empty. The views
// point into `line`, whose bytes must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t tab; (tab = line.find(kTab)) != std::string_view::npos; line.remove_prefix(tab + 1))
    fields.push_back(line.substr(0, tab));
  fields.push_back(line);
  return fields;
}

// Turns one line, without its line end, into an entry: a mark after "# ", or else a time, a tab
// and the feed's line. The two cannot be confused, as a time starts with a digit. The first thing
// that does not fit throws Damaged; the file and line number are left to the caller.
Entry EntryOf(std::string_view line) {
  Entry entry;
  if (line.rfind(kMarkPrefix, 0) == 0) {
    const std::vector<std::string_view> fields = SplitTabs(line.substr(kMarkPrefix.size()));
    // Enough to reach the time and the kind. The exact count is checked once the kind is known,
    // since kLost has one field more.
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
  entry.feedLine = FieldOf(line.substr(tab + 1));
  return entry;
}

// Marks that go on with the count under way, as far as it can go on.
bool CarriesCount(MarkKind kind) {
  return kind == MarkKind::kNewDay || kind == MarkKind::kTakeOver || kind == MarkKind::kNick;
}

// Whether a count under one mark can go on under the other. The fish is compared only when both
// modes go by fish name; in other modes a different fish changes nothing.
bool SameCount(const Mark& a, const Mark& b) {
  const RankingMode modeA = RankingModeOf(a.mode).value_or(kRankingModes[0]);
  const RankingMode modeB = RankingModeOf(b.mode).value_or(kRankingModes[0]);
  if (modeA.countMode != modeB.countMode || modeA.byFishName != modeB.byFishName) return false;
  return !modeA.byFishName || a.fish == b.fish;
}

void SetUp(TFish& table, const Mark& mark) {
  // RankingModeOf succeeded when the mark was read; "MK" for a mark made in code.
  const RankingMode mode = RankingModeOf(mark.mode).value_or(kRankingModes[0]);
  table.SetCountMode(mode.countMode);
  table.SetFishFilter(mode.byFishName ? std::string_view(mark.fish) : kAnyFishFilter);
  table.Clear();
  table.SetNick(mark.nick);
}

}  // namespace

// Cuts the text at each LF and reads line by line. A damaged line goes to `malformed` with its
// number and reason, and reading goes on with the next.
ParsedJournal ParseJournal(std::string_view text) {
  ParsedJournal parsed;
  if (text.rfind(kBom, 0) == 0) text.remove_prefix(kBom.size());
  int32_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // npos means a last line without an LF. A final LF starts no further line: two lines that both
    // end in LF count as two.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      if (line.empty()) throw Damaged{"an empty line"};
      if (!IsValidUtf8(line)) throw Damaged{"not UTF-8"};
      Entry entry = EntryOf(line);
      entry.lineNumber = lineNumber;
      parsed.entries.push_back(std::move(entry));
    } catch (const Damaged& damaged) {
      parsed.malformed.push_back({0, lineNumber, damaged.reason});
    }
  }
  return parsed;
}

// Joins the texts in the order given, which the replay takes as the order of events. Line numbers
// start at 1 in each text, so `file`, the index in `texts`, is needed to find a line again.
ParsedJournal ParseJournals(const std::vector<std::string_view>& texts) {
  ParsedJournal all;
  for (size_t file = 0; file < texts.size(); ++file) {
    ParsedJournal one = ParseJournal(texts[file]);
    for (Entry& entry : one.entries) {
      entry.file = static_cast<int32_t>(file);
      all.entries.push_back(std::move(entry));
    }
    for (Malformed& line : one.malformed) {
      line.file = static_cast<int32_t>(file);
      all.malformed.push_back(std::move(line));
    }
  }
  return all;
}

int32_t MarkCount(const std::vector<Entry>& entries) {
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(),
                                            [](const Entry& entry) { return entry.mark.has_value(); }));
}

// Finds the mark to begin at, sets the table up from it, then goes through what follows. With no
// number chosen, the last mark that begins a count is taken. Only a number that no mark has gives
// nullopt, such as 0, or 4 among three marks.
std::optional<Replay> ReplayJournal(const std::vector<Entry>& entries, std::optional<int32_t> markNumber,
                                    ReplayEnd end) {
  // Where to begin: the index of the chosen mark, or the file's start.
  size_t begin = 0;
  bool fromMark = false;
  if (markNumber) {
    int32_t seen = 0;
    for (size_t i = 0; i < entries.size() && !fromMark; ++i) {
      // Only marks raise `seen`, as && stops at a catch line: in line, mark, line, mark, number 2
      // is index 3.
      if (entries[i].mark && ++seen == *markNumber) begin = i, fromMark = true;
    }
    if (!fromMark) return std::nullopt;
  } else {
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty list is never indexed.
    for (size_t i = entries.size(); i-- > 0 && !fromMark;) {
      if (entries[i].mark && BeginsCount(entries[i].mark->kind)) begin = i, fromMark = true;
    }
  }

  Replay replay;
  if (fromMark) {
    replay.setup = *entries[begin].mark;
    replay.startFile = entries[begin].file;
    replay.startLine = entries[begin].lineNumber;
    // The mark itself is not replayed: one that begins a count would end it at once under
    // kCountEnd.
    ++begin;
  } else {
    // No mark begins a count, so the first mark of whatever kind gives the setup. `begin` stays 0:
    // catch lines before that mark count under it too.
    const auto first =
        std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.mark.has_value(); });
    if (first != entries.end()) {
      replay.setup = *first->mark;
    } else {
      replay.setup.mode = kRankingModes[0].name;
      replay.modeAssumed = true;
    }
  }
  SetUp(replay.table, replay.setup);

  for (size_t i = begin; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (entry.mark) {
      const Mark& mark = *entry.mark;
      if (mark.kind == MarkKind::kLost) {
        replay.lostLines += mark.lost;
      } else if (BeginsCount(mark.kind) || (CarriesCount(mark.kind) && !SameCount(mark, replay.setup))) {
        // Another count begins here, or the mode or fish no longer matches. Under kCountEnd a
        // replay that started at a mark stops; otherwise the table starts over, while catchLines,
        // lostLines and skipped run on.
        if (end == ReplayEnd::kCountEnd && fromMark) break;
        replay.setup = mark;
        SetUp(replay.table, replay.setup);
      } else if (CarriesCount(mark.kind)) {
        replay.setup.nick = mark.nick;
        replay.table.SetNick(mark.nick);
      }
      continue;
    }
    // Counted before the attempt, so a refused line is in both numbers: 10 catch lines with 1
    // skipped mean 9 taken.
    ++replay.catchLines;
    try {
      replay.table.AddLine(entry.feedLine);
    } catch (const EConvertError& error) {
      replay.skipped.push_back({entry.file, entry.lineNumber, error.what()});
    }
  }
  return replay;
}

}  // namespace zandor::journal
