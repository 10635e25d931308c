/*
 * Writes times, catch lines, marks and day file names as text, and reads a file name back into its
 * day and copy. Text fields handed to the line writers come in as code page 1251 and leave escaped
 * and in UTF-8. Parsing and replaying hold no logic here: both drive the streaming classes of
 * JournalStream.h over data already in memory, so the two ways of reading cannot drift apart. The
 * parser hands lines to a sink that gathers them, and the replayer takes the gathered entries in
 * order.
 */
#include "JournalText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "JournalStream.h"
#include "stats/Cp1251.h"

namespace zandor::journal {
namespace {

constexpr std::string_view kMarkPrefix = "# ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kTab = '\t';

// A kind without a row here gets an empty text from MarkKindText, and MarkLine would then write an
// empty kind field.
constexpr std::array<std::pair<MarkKind, std::string_view>, 9> kKindTexts = {{
    {MarkKind::kStart, "Запуск"_cp},
    {MarkKind::kStatsOn, "Статистика включена"_cp},
    {MarkKind::kStatsOff, "Статистика выключена"_cp},
    {MarkKind::kClear, "Очистить"_cp},
    {MarkKind::kMode, "Режим"_cp},
    {MarkKind::kNewDay, "Новый день"_cp},
    {MarkKind::kTakeOver, "Смена копии"_cp},
    {MarkKind::kNick, "Смена ника"_cp},
    {MarkKind::kLost, "Потеряны строки"_cp},
}};

// Keeps only the last two digits: 7 gives "07", and 2026 gives "26", which DayFileName uses for
// the end of the year. The value must not be negative, or the characters would not be digits.
void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// Code page 1251 in, escaped UTF-8 out.
std::string FieldText(std::string_view cp1251) {
  // Code page 1251 has one byte a character, so looking at single bytes cannot split a character.
  // Escaping the backslash too keeps a typed \t apart from an escaped tab.
  std::string escaped;
  escaped.reserve(cp1251.size());
  for (const char c : cp1251) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += c;
    }
  }
  return Cp1251ToUtf8(escaped);
}

// Every line kept, as ParseJournal gives them.
class Collected final : public JournalSink {
 public:
  explicit Collected(ParsedJournal& parsed) : parsed_(parsed) {}
  void Take(Entry&& entry) override { parsed_.entries.push_back(std::move(entry)); }
  void Take(Malformed&& line) override { parsed_.malformed.push_back(std::move(line)); }

 private:
  ParsedJournal& parsed_;
};

}  // namespace

std::string_view MarkKindText(MarkKind kind) {
  for (const auto& [known, text] : kKindTexts) {
    if (known == kind) return text;
  }
  return {};
}

bool BeginsCount(MarkKind kind) {
  return kind == MarkKind::kStart || kind == MarkKind::kClear || kind == MarkKind::kMode;
}

std::string TimeText(LocalTime time) {
  std::string text;
  AppendTwoDigits(text, time.hour);
  text += ':';
  AppendTwoDigits(text, time.minute);
  text += ':';
  AppendTwoDigits(text, time.second);
  return text;
}

std::string CatchLine(LocalTime time, std::string_view feedLine) {
  std::string line = TimeText(time);
  line += kTab;
  line += FieldText(feedLine);
  line += kLineEnd;
  return line;
}

std::string MarkLine(LocalTime time, const Mark& mark) {
  std::string line(kMarkPrefix);
  line += TimeText(time);
  // All four fields are written even when empty, so each keeps its place: a mark without a fish
  // has two tabs in a row before the nickname.
  for (const std::string_view field : {MarkKindText(mark.kind), std::string_view(mark.mode),
                                       std::string_view(mark.fish), std::string_view(mark.nick)}) {
    line += kTab;
    line += FieldText(field);
  }
  if (mark.kind == MarkKind::kLost) {
    line += kTab;
    line += std::to_string(mark.lost);
  }
  line += kLineEnd;
  return line;
}

std::string DayFileName(int year, int month, int day, int copy) {
  // The year is cut to four digits, as DayFileOf expects: 2026 gives "2" and "0" here, then "26".
  std::string name = std::to_string(year / 1000 % 10) + std::to_string(year / 100 % 10);
  AppendTwoDigits(name, year);
  name += '-';
  AppendTwoDigits(name, month);
  name += '-';
  AppendTwoDigits(name, day);
  if (copy > 1) {
    name += '.';
    name += static_cast<char>('0' + copy % 10);
  }
  return name + ".txt";
}

std::optional<DayFile> DayFileOf(std::string_view name) {
  // Gives -1 at the first character that is not a digit, which the range checks below turn down.
  // It does not check the name's length, so the callers must.
  auto number = [&](size_t at, size_t width) {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (name[i] < '0' || name[i] > '9') return -1;
      value = value * 10 + (name[i] - '0');
    }
    return value;
  };
  constexpr std::string_view kTxt = ".txt";
  // The length is tested first because the subtraction would wrap round on a shorter name. It also
  // leaves at least ten characters, so the fixed positions below exist.
  if (name.size() < 10 + kTxt.size() || name.substr(name.size() - kTxt.size()) != kTxt) return std::nullopt;
  name.remove_suffix(kTxt.size());
  DayFile file;
  if (name.size() == 12 && name[10] == '.') {
    file.copy = number(11, 1);
    // Turns down a suffix that is no digit (-1) as well as ".0" and ".1", since copy 1 is written
    // without one.
    if (file.copy < 2) return std::nullopt;
  } else if (name.size() != 10) {
    return std::nullopt;
  }
  if (name[4] != '-' || name[7] != '-') return std::nullopt;
  file.year = number(0, 4);
  file.month = number(5, 2);
  file.day = number(8, 2);
  if (file.year < 0 || file.month < 1 || file.month > 12 || file.day < 1 || file.day > 31)
    return std::nullopt;
  // Written back, it must be the same name: no other spelling is a day.
  if (DayFileName(file.year, file.month, file.day, file.copy) != std::string(name) + std::string(kTxt))
    return std::nullopt;
  return file;
}

ParsedJournal ParseJournal(std::string_view text) { return ParseJournals({text}); }

ParsedJournal ParseJournals(const std::vector<std::string_view>& texts) {
  ParsedJournal all;
  Collected sink(all);
  for (size_t file = 0; file < texts.size(); ++file) {
    // A new parser for each file starts the line numbers again at 1 and carries no unfinished line
    // over, while the shared sink keeps the entries in file order.
    JournalParser parser(sink, static_cast<int32_t>(file));
    parser.Feed(texts[file]);
    parser.Finish();
  }
  return all;
}

int32_t MarkCount(const std::vector<Entry>& entries) {
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(),
                                            [](const Entry& entry) { return entry.mark.has_value(); }));
}

std::optional<Replay> ReplayJournal(const std::vector<Entry>& entries, std::optional<int32_t> markNumber,
                                    ReplayEnd end) {
  JournalReplayer replayer(markNumber, end);
  for (const Entry& entry : entries) replayer.Add(entry);
  return replayer.Finish();
}

}  // namespace zandor::journal
