/*
 * Checks the journal's text in both directions, then what a replay makes of it. CatchLine and
 * MarkLine turn 1251 text into escaped UTF-8 lines, and ParseJournal turns these back into
 * entries, setting damaged lines apart with their numbers. The replay tests write short journals
 * through JournalOf, parse them and give the entries to ReplayJournal, whose table PlacesOf
 * flattens into one string to compare. Marks are counted from 1 across all the entries given,
 * while line numbers start again in each file.
 */
#include "journal/JournalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stats/Cp1251.h"
#include "stats/Standings.h"

namespace zandor::journal {
namespace {

// Journal lines as the tests write them: '|' stands for a tab, LF ends a line.
std::string JournalOf(const std::vector<const char*>& lines) {
  // Each line is copied into a std::string so that its bars can be changed. A bar can therefore
  // not stand for itself in these journals, and a case with a raw tab just writes one bar more.
  std::string text;
  for (std::string line : lines) {
    for (char& c : line) {
      if (c == '|') c = '\t';
    }
    text.append(line).append("\n");
  }
  return text;
}

// Fish and nick are held in code page 1251, as the table compares them with feed lines in it; the
// mode is plain ASCII. The lost count is not set here, so a kLost mark is written out in full.
Mark MarkOf(MarkKind kind, const char* mode, const char* fishUtf8, const char* nickUtf8) {
  return {kind, mode, Utf8ToCp1251(fishUtf8), Utf8ToCp1251(nickUtf8)};
}

TEST(JournalText, CatchLinesAreTimeTabAndTheFeedLineEscapedToStayOneLine) {
  // Input is 1251 and the expected line UTF-8. The third case shows why the backslash itself is
  // escaped: the feed line ends in a backslash and a t, written with two backslashes, or it would
  // read back as a tab. An empty feed line still gets its time and tab.
  const struct {
    LocalTime time;
    std::string feedLine;  // code page 1251
    const char* line;
  } cases[] = {
      {{20, 14, 5}, Utf8ToCp1251("Крючок поймал Карпа 4,7 кг"), "20:14:05\tКрючок поймал Карпа 4,7 кг\r\n"},
      {{9, 5, 3}, Utf8ToCp1251("Ёрш №1 — «ок»"), "09:05:03\tЁрш №1 — «ок»\r\n"},
      {{0, 0, 0}, "a\tb\r\nc\nd\re\\t", "00:00:00\ta\\tb\\r\\nc\\nd\\re\\\\t\r\n"},
      {{23, 59, 59}, "", "23:59:59\t\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CatchLine(c.time, c.feedLine), c.line) << c.line;
}

TEST(JournalText, MarkLinesNameKindModeFishAndNick) {
  // An empty fish or nick keeps its tab, so the fields can be told apart by position. Only kLost
  // has a further field, its count, here 12.
  const struct {
    Mark mark;
    const char* line;
  } cases[] = {
      {MarkOf(MarkKind::kStart, "MK", "", "Крючок"), "# 20:14:03\tЗапуск\tMK\t\tКрючок\r\n"},
      {MarkOf(MarkKind::kStatsOn, "MK", "", "Крючок"), "# 20:14:03\tСтатистика включена\tMK\t\tКрючок\r\n"},
      {MarkOf(MarkKind::kStatsOff, "MB", "", ""), "# 20:14:03\tСтатистика выключена\tMB\t\t\r\n"},
      {MarkOf(MarkKind::kClear, "KB", "Карпа", "Крючок"), "# 20:14:03\tОчистить\tKB\tКарпа\tКрючок\r\n"},
      {MarkOf(MarkKind::kMode, "KB", "Ка\\рп", "a\tb"), "# 20:14:03\tРежим\tKB\tКа\\\\рп\ta\\tb\r\n"},
      {MarkOf(MarkKind::kNewDay, "MK", "", "Крючок"), "# 20:14:03\tНовый день\tMK\t\tКрючок\r\n"},
      {MarkOf(MarkKind::kTakeOver, "MB", "", "Крючок"), "# 20:14:03\tСмена копии\tMB\t\tКрючок\r\n"},
      {MarkOf(MarkKind::kNick, "MK", "", "Аня"), "# 20:14:03\tСмена ника\tMK\t\tАня\r\n"},
      {{MarkKind::kLost, "MK", "", Utf8ToCp1251("Крючок"), 12},
       "# 20:14:03\tПотеряны строки\tMK\t\tКрючок\t12\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkLine({20, 14, 3}, c.mark), c.line) << c.line;
}

TEST(JournalText, DayFileNamesSortByDate) {
  // Month and day are padded to two digits, or 2027-1-5 would sort after 2027-01-12. The first
  // file of a day bears no number; the second has .2.
  EXPECT_EQ(DayFileName(2026, 12, 17), "2026-12-17.txt");
  EXPECT_EQ(DayFileName(2027, 1, 5), "2027-01-05.txt");
  EXPECT_EQ(DayFileName(2026, 12, 17, 2), "2026-12-17.2.txt");
}

// Only the names the journal writes are days: a sync tool's conflict copy or
// a note beside them is no day to replay.
TEST(JournalText, OnlyTheJournalsOwnNamesAreDays) {
  // A name without a number reads as file 1, so 2026-12-17.1.txt is refused below: each file of a
  // day has one name only. Numbers go from 2 to a single digit, 9.
  EXPECT_EQ(DayFileOf("2026-12-17.txt"), (DayFile{2026, 12, 17, 1}));
  EXPECT_EQ(DayFileOf("2026-12-17.2.txt"), (DayFile{2026, 12, 17, 2}));
  EXPECT_EQ(DayFileOf("2026-12-17.9.txt"), (DayFile{2026, 12, 17, 9}));
  // Besides foreign names, these hold months and days out of range, a missing zero, an extension
  // in capitals, and a plus sign that a lenient number parser would accept as part of the year.
  for (const char* name : {"2026-12-17-PC.txt", "2026-12-17 (2).txt", "2026-12-17.1.txt", "2026-12-17.0.txt",
                           "2026-12-17.10.txt", "2026-13-01.txt", "2026-12-00.txt", "2026-1-17.txt",
                           "2026-12-17.TXT", "notes.txt", "2026-12-17.txt.bak", "+026-12-17.txt", ""}) {
    EXPECT_EQ(DayFileOf(name), std::nullopt) << name;
  }
}

// What is written reads back the same, whatever the feed line held, with the
// file's byte order mark and CR LF or with neither.
TEST(JournalText, WrittenLinesReadBackTheSame) {
  const Mark start = MarkOf(MarkKind::kStart, "MK", "", "Крю\\чок\t");
  const Mark mode = MarkOf(MarkKind::kMode, "KB", "Ёрша", "Крючок");
  // Chosen to upset the escaping: real control characters beside backslashes that look like
  // escapes, a lone CR, an empty line, and the byte 0x98, to which code page 1251 gives no
  // character but which must still come back.
  const std::vector<std::string> feedLines = {
      Utf8ToCp1251("Крючок поймал Карпа 4,7 кг"),
      "a\tb\r\nc\\n\\",
      "\r",
      Utf8ToCp1251("№ «Ђ» ") + "\x98",
      "",
      "\\\\t",
  };
  std::string written = MarkLine({8, 0, 0}, start);
  for (const std::string& line : feedLines) written += CatchLine({8, 0, 1}, line);
  written += MarkLine({23, 59, 59}, mode);

  // Dropping every CR takes away only line ends: a CR inside a feed line has been written as a
  // backslash and an r by now.
  std::string lfOnly;
  for (char c : written) {
    if (c != '\r') lfOnly += c;
  }
  for (const std::string& text : {std::string(kBom) + written, lfOnly}) {
    const ParsedJournal parsed = ParseJournal(text);
    EXPECT_TRUE(parsed.malformed.empty());
    // One entry for each feed line and two for the marks around them. It must hold before front,
    // back and the index i + 1 are used.
    ASSERT_EQ(parsed.entries.size(), feedLines.size() + 2);
    const Entry& first = parsed.entries.front();
    ASSERT_TRUE(first.mark);
    EXPECT_EQ(first.lineNumber, 1);
    EXPECT_EQ(first.mark->kind, MarkKind::kStart);
    EXPECT_EQ(first.mark->nick, start.nick);
    for (size_t i = 0; i < feedLines.size(); ++i) {
      const Entry& entry = parsed.entries[i + 1];
      EXPECT_FALSE(entry.mark);
      EXPECT_EQ(entry.lineNumber, static_cast<int32_t>(i + 2));
      EXPECT_EQ(entry.time.second, 1);
      EXPECT_EQ(entry.feedLine, feedLines[i]) << i;
    }
    const Entry& last = parsed.entries.back();
    ASSERT_TRUE(last.mark);
    EXPECT_EQ(last.time.hour, 23);
    EXPECT_EQ(last.time.minute, 59);
    EXPECT_EQ(last.mark->kind, MarkKind::kMode);
    EXPECT_EQ(last.mark->mode, "KB");
    EXPECT_EQ(last.mark->fish, mode.fish);
  }
}

// A damaged line between two good ones is reported by its number; the good
// ones are read all the same.
TEST(JournalText, MalformedLinesAreReportedAndPassedOver) {
  // Each line breaks one rule. An empty line counts as damage too, and is not passed over in
  // silence; a lost count must be there for its own kind of mark and for no other.
  const struct {
    const char* what;
    const char* line;
  } cases[] = {
      {"no time", "Крючок поймал Карпа 4,7 кг"},
      {"hour out of the day", "24:00:00|Крючок поймал Карпа 4,7 кг"},
      {"time not two digits each", "9:05:03|Крючок поймал Карпа 4,7 кг"},
      {"unknown mark", "# 20:00:00|Пауза|MK||Крючок"},
      {"unknown mode", "# 20:00:00|Режим|XY||Крючок"},
      {"mark short of a field", "# 20:00:00|Режим|MK|Крючок"},
      {"mark with a field too many", "# 20:00:00|Режим|MK||Крючок|3"},
      {"lines lost without a number", "# 20:00:00|Потеряны строки|MK||Крючок"},
      {"lines lost not a number", "# 20:00:00|Потеряны строки|MK||Крючок|-3"},
      {"raw tab in the feed line", "20:00:00|a|b"},
      {"unknown escape", "20:00:00|a\\qb"},
      {"backslash at the end", "20:00:00|ab\\"},
      {"empty line", ""},
      {"not UTF-8", "20:00:00|\xCA\xE0\xF0\xEF"},
  };
  for (const auto& c : cases) {
    const ParsedJournal parsed =
        ParseJournal(JournalOf({"# 20:00:00|Запуск|MK||Крючок", c.line, "20:00:01|x"}));
    ASSERT_EQ(parsed.malformed.size(), 1u) << c.what;
    EXPECT_EQ(parsed.malformed[0].lineNumber, 2) << c.what;
    EXPECT_FALSE(parsed.malformed[0].reason.empty());
    ASSERT_EQ(parsed.entries.size(), 2u) << c.what;
    EXPECT_EQ(parsed.entries[1].lineNumber, 3) << c.what;
  }
}

// The places after a replay: each player with the figure ranked by.
std::string PlacesOf(const CatchTable& table) {
  // Gives for example "Вова 3,5, Аня 2": a comma and a space part the players, a comma alone is
  // the decimal sign. Names are turned from 1251 into UTF-8 to match the literals.
  std::string places;
  for (int32_t i = 0; i < table.Count(); ++i) {
    const TableRow row = TableRowOf(table, i);
    if (i > 0) places += ", ";
    places += Cp1251ToUtf8(row.player) + " " +
              (table.CountsCatches() ? std::to_string(row.catches) : KilogramsText(table.BestWeight(i)));
  }
  return places;
}

// With no mark given, the replay chooses its own start. A startLine of 0 means that it began at
// the top of the entries and not at a mark; ownCount is the count of the catches by the nick in
// force.
struct ReplayCase {
  const char* what;
  std::vector<const char*> lines;
  std::optional<int32_t> mark;
  int32_t startLine;
  const char* places;
  int32_t ownCount;
  ReplayEnd end = ReplayEnd::kEntriesEnd;
};

// Catches with the statistics switched off and on between them.
const std::vector<const char*> kOnOffJournal = {
    "# 20:00:00|Запуск|MK||Крючок",     "20:00:01|Аня поймал Карпа 2 кг",
    "20:00:02|Боря поймал Леща 1 кг",   "# 20:00:03|Статистика выключена|MK||Крючок",
    "20:00:04|Боря поймал Карпа 3 кг",  "# 20:00:05|Статистика включена|MK||Крючок",
    "20:00:06|Крючок поймал Окуня 1 кг"};

const ReplayCase kReplayCases[] = {
    {"on and off change nothing", kOnOffJournal, std::nullopt, 1, "Боря 2, Аня 1, Крючок 1", 1},
    {"from mark 2, the statistics going off", kOnOffJournal, 2, 4, "Боря 1, Крючок 1", 1},
    {"from mark 3, of any kind", kOnOffJournal, 3, 6, "Крючок 1", 1},
    {"a clear empties the table: by default from it",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг", "# 20:00:02|Очистить|MK||Крючок",
      "20:00:03|Боря поймал Леща 1 кг", "# 20:00:04|Статистика выключена|MK||Крючок"},
     std::nullopt,
     3,
     "Боря 1",
     0},
    {"a clear empties the table: from mark 1 too",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг", "# 20:00:02|Очистить|MK||Крючок",
      "20:00:03|Боря поймал Леща 1 кг"},
     1,
     1,
     "Боря 1",
     0},
    {"a mode change sets the table up for its fish and nick",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 9 кг", "# 20:00:02|Режим|KB|карпа|Аня",
      "20:00:03|Боря поймал Леща 5 кг", "20:00:04|Аня поймал Карпа 2 кг",
      "20:00:05|Вова поймал Карпа 3,5 кг"},
     1,
     1,
     "Вова 3,5, Аня 2",
     1},
    {"a weight that is no number is skipped",
     {"# 20:00:00|Запуск|MB||Крючок", "20:00:01|Аня поймал Карпа 2.5 кг",
      "20:00:02|Боря поймал Карпа 1,5 кг"},
     std::nullopt,
     1,
     "Боря 1,5",
     0},
    {"no mark: from the start, by count, no nick",
     {"20:00:01|Крючок поймал Карпа 2 кг", "20:00:02|Крючок поймал Леща 1 кг",
      "20:00:03|Аня поймал Карпа 2 кг"},
     std::nullopt,
     0,
     "Крючок 2, Аня 1",
     0},
    {"no count begun: from the start, as the first mark stood",
     {"20:00:01|Крючок поймал Карпа 2 кг", "# 20:00:02|Статистика выключена|MB||Крючок",
      "20:00:03|Аня поймал Карпа 3 кг"},
     std::nullopt,
     0,
     "Аня 3, Крючок 2",
     1},
    {"a new nickname goes on with the count",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг", "# 20:00:02|Смена ника|MK||Аня",
      "20:00:03|Аня поймал Леща 1 кг"},
     std::nullopt,
     1,
     "Аня 2",
     1},
    {"a day's file alone goes on as its first mark stood",
     {"# 00:00:00|Новый день|MB||Аня", "00:00:01|Аня поймал Карпа 2 кг", "00:00:03|Боря поймал Леща 3 кг"},
     std::nullopt,
     0,
     "Боря 3, Аня 2",
     1},
    {"a copy taking over goes on with the count, lost lines or not",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг",
      "# 20:00:02|Потеряны строки|MK||Крючок|7", "# 20:00:03|Смена копии|MK||Крючок",
      "20:00:04|Аня поймал Леща 1 кг"},
     std::nullopt,
     1,
     "Аня 2",
     0},
    {"a copy taking over in another mode begins a count",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг",
      "# 20:00:03|Смена копии|KB|Леща|Крючок", "20:00:04|Аня поймал Леща 1 кг",
      "20:00:05|Боря поймал Карпа 5 кг"},
     std::nullopt,
     1,
     "Аня 1",
     0},
    {"to the end of the count chosen",
     {"# 20:00:00|Запуск|MK||Крючок", "20:00:01|Аня поймал Карпа 2 кг",
      "# 20:00:02|Статистика выключена|MK||Крючок", "20:00:03|Аня поймал Леща 1 кг",
      "# 20:00:04|Очистить|MK||Крючок", "20:00:05|Боря поймал Карпа 5 кг"},
     2,
     3,
     "Аня 1",
     0,
     ReplayEnd::kCountEnd},
};

TEST(JournalReplay, GivesTheTableTheProgramHad) {
  for (const ReplayCase& c : kReplayCases) {
    const ParsedJournal parsed = ParseJournal(JournalOf(c.lines));
    // A slip in a case's own journal stops here, and is not taken for a fault of the replay.
    ASSERT_TRUE(parsed.malformed.empty()) << c.what;
    const std::optional<Replay> replay = ReplayJournal(parsed.entries, c.mark, c.end);
    ASSERT_TRUE(replay) << c.what;
    EXPECT_EQ(replay->startLine, c.startLine) << c.what;
    EXPECT_EQ(PlacesOf(replay->table), c.places) << c.what;
    EXPECT_EQ(replay->table.OwnCount(), c.ownCount) << c.what;
  }
}

// A count that runs past midnight: the second day's file begins with its
// mark, and both files in a row replay as the count the program had.
TEST(JournalReplay, DaysInARowGoOnWithTheCount) {
  const std::string first = JournalOf({"# 23:59:00|Запуск|MK||Крючок", "23:59:58|Аня поймал Карпа 2 кг",
                                       "23:59:59|Крючок поймал Карпа 1 кг"});
  const std::string second = JournalOf({"# 00:00:00|Новый день|MK||Крючок", "00:00:00|Аня поймал Леща 2 кг",
                                        "00:00:01|Боря поймал Леща 2 кг", "# 00:00:02|Очистить|MK||Крючок",
                                        "00:00:03|Вова поймал Леща 2 кг"});
  const ParsedJournal parsed = ParseJournals({first, second});
  ASSERT_TRUE(parsed.malformed.empty());
  // The first file gives entries 0 to 2, so entry 3 is the new day's mark: files are numbered from
  // 0, lines from 1.
  EXPECT_EQ(parsed.entries[3].file, 1);
  EXPECT_EQ(parsed.entries[3].lineNumber, 1);

  const std::optional<Replay> count = ReplayJournal(parsed.entries, 1, ReplayEnd::kCountEnd);
  ASSERT_TRUE(count);
  EXPECT_EQ(PlacesOf(count->table), "Аня 2, Крючок 1, Боря 1");
  // With no mark named, the start is that same clear, found in the second file.
  const std::optional<Replay> last = ReplayJournal(parsed.entries);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->startFile, 1);
  EXPECT_EQ(last->startLine, 4);
  EXPECT_EQ(PlacesOf(last->table), "Вова 1");
}

TEST(JournalReplay, SaysWhatItPassedOverAndWhatItAssumed) {
  const ParsedJournal parsed =
      ParseJournal(JournalOf({"# 20:00:00|Запуск|MB||Крючок", "20:00:01|Аня поймал Карпа 2.5 кг",
                              "20:00:02|Боря поймал Карпа 1,5 кг"}));
  const std::optional<Replay> replay = ReplayJournal(parsed.entries);
  ASSERT_TRUE(replay);
  // The catch with the unreadable weight is counted among the catch lines, though it is listed as
  // skipped and never reaches the table: the weight needs a decimal comma.
  EXPECT_EQ(replay->catchLines, 2);
  ASSERT_EQ(replay->skipped.size(), 1u);
  EXPECT_EQ(replay->skipped[0].lineNumber, 2);
  EXPECT_EQ(replay->skipped[0].message, "'2.5' is not a valid floating point value");
  EXPECT_FALSE(replay->modeAssumed);
  EXPECT_EQ(replay->setup.mode, "MB");

  // Even a line that is no catch gives a replay. With no mark to tell the mode, MK is assumed, and
  // modeAssumed says so.
  const std::optional<Replay> noMark = ReplayJournal(ParseJournal(JournalOf({"20:00:01|x"})).entries);
  ASSERT_TRUE(noMark);
  EXPECT_TRUE(noMark->modeAssumed);
  EXPECT_EQ(noMark->setup.mode, "MK");
  EXPECT_EQ(noMark->table.Mode(), CountMode::kCatches);
}

TEST(JournalReplay, ANumberThatNamesNoMarkGivesNothing) {
  const ParsedJournal parsed = ParseJournal(JournalOf(kOnOffJournal));
  // Three marks, so 1 to 3 are the valid numbers; 0, -1 and 4 lie just outside and are refused,
  // not moved to the nearest mark.
  EXPECT_EQ(MarkCount(parsed.entries), 3);
  for (const int32_t mark : {0, -1, 4}) EXPECT_FALSE(ReplayJournal(parsed.entries, mark)) << mark;
}

}  // namespace
}  // namespace zandor::journal
