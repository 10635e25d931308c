/*
 * Finds past counts in the journal's day files and replays them, all from texts in memory. A
 * folder's names become a list of days, newest first; a day's marks are read and one is offered by
 * its number, counted from one; ReadCount then takes the day's index in that list and such a
 * number and builds the standings. A count may run on into later files, so the tests also watch
 * which files are opened and how far one is read.
 */
#include "journal/PastCount.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "stats/Cp1251.h"
#include "stats/Standings.h"

namespace zandor::journal {
namespace {

// Marks in the file's form, each "# 20:00:00<TAB>KIND<TAB>MK<TAB><TAB>Крючок".
std::string Marks(std::initializer_list<const char*> kinds, const char* before = "") {
  std::string text = before;
  for (const char* kind : kinds) text += std::string("# 20:00:00\t") + kind + "\tMK\t\tКрючок\r\n";
  return text;
}

// Hands out a line at a time, and fails the test when asked for more after
// its first line break.
class FirstLineOnly final : public ByteSource {
 public:
  explicit FirstLineOnly(std::string text) : text_(std::move(text)) {}
  // Gives out at most one line a call, its break included. A line longer than the buffer goes out
  // in pieces, and only the piece with the break forbids further reading.
  size_t Read(char* into, size_t size) override {
    if (broken_) ADD_FAILURE() << "read past the first line, before: " << text_;
    const size_t end = text_.find('\n');
    // Without a line break find gives npos, and npos + 1 would wrap round to 0, so the rest of the
    // text is measured by its own size.
    const size_t n = std::min(size, end == std::string::npos ? text_.size() : end + 1);
    // At the end of the text n is 0 and there is no last byte to look at.
    broken_ = n > 0 && text_[n - 1] == '\n';
    text_.copy(into, n);
    text_.erase(0, n);
    return n;
  }

 private:
  std::string text_;
  bool broken_ = false;
};

// A byte order mark before the first line is passed over, and the line need not end in a break. A
// damaged line, a catch, another mark or an empty line standing first means the file does not go
// on with the day before, even if "Новый день" follows.
TEST(PastCount, AnotherDaysFileGoesOnOnlyWhenItsFirstLineIsANewDay) {
  const std::string catchLine = "00:00:01\tЛеска поймал Карпа 2 кг\r\n";
  const struct {
    std::string text;
    bool continues;
  } cases[] = {
      {Marks({"Новый день", "Очистить"}), true},
      {"\xEF\xBB\xBF" + Marks({"Новый день"}) + catchLine, true},
      {"# 00:00:00\tНовый день\tKB\tКарпа\tКрючок", true},
      {Marks({"Новый день"}, "damaged\r\n"), false},
      {Marks({"Запуск", "Новый день"}), false},
      {catchLine + Marks({"Новый день"}), false},
      {"\r\n" + Marks({"Новый день"}), false},
      {"", false},
  };
  for (const auto& c : cases) {
    FirstLineOnly file(c.text);
    EXPECT_EQ(ContinuesDayBefore(file), c.continues) << c.text;
  }
}

TEST(PastCount, OffersTheLastMarkThatBeginsACountElseTheFirst) {
  struct Case {
    std::string text;
    int32_t offered;
  };
  // The answer counts marks from one, and 0 means there is none. In the first case "Очистить" is
  // third and the two marks after it begin no count, so 3 is offered; in the third case nothing
  // after the first mark begins one, so it is 1.
  const Case cases[] = {
      {Marks({"Запуск", "Статистика включена", "Очистить", "Смена ника", "Статистика выключена"}), 3},
      {Marks({"Режим", "Очистить", "Режим"}), 3},
      {Marks({"Новый день", "Статистика выключена", "Смена ника"}), 1},
      {"20:00:01\tЛеска поймал Карпа 2 кг\r\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkToOffer(ParseJournal(c.text).entries), c.offered) << c.text;
}

// Only the journal's own names are days, newest first, each copy's apart.
TEST(PastCount, ListsTheJournalsDaysNewestFirst) {
  const std::vector<DayFile> days =
      DaysOf({"2026-12-17-PC.txt", "2026-12-16.txt", "notes.txt", "2026-12-17.txt", "2027-01-02.3.txt",
              "2026-12-17.2.txt", "2026-12-17 (2).txt", "Zandor.lock"});
  std::vector<std::string> titles;
  for (const DayFile& day : days) titles.push_back(DayTitle(day));
  // Within one date the higher copy comes first, and a title names the copy only from the second
  // on.
  EXPECT_EQ(titles, (std::vector<std::string>{"2027-01-02 (копия 3)", "2026-12-17 (копия 2)", "2026-12-17",
                                              "2026-12-16"}));
}

TEST(PastCount, ACopysCountGoesOnInThatCopysNextDay) {
  const std::vector<DayFile> days = DaysOf({"2026-12-15.txt", "2026-12-15.2.txt", "2026-12-16.2.txt",
                                            "2026-12-18.txt", "2026-12-18.2.txt", "2026-12-19.3.txt"});
  // 18.2, 18, 16.2, 15.2, 15 after the newest, 19.3.
  auto next = [&](int year, int month, int day, int copy) -> std::optional<DayFile> {
    // A day missing from the list would give the position past its end, so ask only for days that
    // are in it.
    const auto at = std::find(days.begin(), days.end(), DayFile{year, month, day, copy}) - days.begin();
    const std::optional<size_t> found = NextDayOf(days, static_cast<size_t>(at));
    if (!found) return std::nullopt;
    return days[*found];
  };
  // On the way from the 15th to the 18th the files 15.2 and 16.2 are passed over, as they belong
  // to copy 2.
  EXPECT_EQ(next(2026, 12, 15, 1), (DayFile{2026, 12, 18, 1})) << "the next file, days apart";
  EXPECT_EQ(next(2026, 12, 15, 2), (DayFile{2026, 12, 16, 2}));
  EXPECT_EQ(next(2026, 12, 16, 2), (DayFile{2026, 12, 18, 2}));
  // 18.2 and 19.3 stand before this day in the list, but neither is of copy 1, so its count has
  // nowhere to go on.
  EXPECT_EQ(next(2026, 12, 18, 1), std::nullopt);
  EXPECT_EQ(next(2026, 12, 19, 3), std::nullopt);
}

// Files in memory; opening one not there, or marked unreadable, throws.
class Folder final : public DayFolder {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.first);
    return names;
  }
  std::unique_ptr<ByteSource> Open(const DayFile& day) const override {
    const auto file = files.find(DayFileName(day.year, day.month, day.day, day.copy));
    // A throw shows that a file was opened, so an "unreadable" one also proves which counts must
    // stop before reaching it.
    if (file == files.end() || file->second == "unreadable") throw std::runtime_error("cannot read");
    return std::make_unique<TextSource>(file->second);
  }
};

// Gives the second cell of each table row, the player's name, with a blank after each, in order of
// place.
std::string Players(const Replay& replay) {
  std::string rows = Cp1251ToUtf8(TableRowsText(replay.table, 0, replay.table.Count()));
  std::string players;
  for (size_t at = 0; (at = rows.find('\t', at)) != std::string::npos;) {
    const size_t end = rows.find('\t', ++at);
    players += rows.substr(at, end - at) + " ";
    // Goes on to the row's end, or the tab after the number of catches would be taken for the
    // start of another name.
    at = rows.find('\n', end);
  }
  return players;
}

// A count runs on past midnight into its own copy's next file, while that
// begins with "Новый день", and ends where the next count begins; the files
// after its end are not opened.
TEST(PastCount, ReadsACountAcrossItsCopysDaysInOnePass) {
  Folder folder;
  folder.files = {
      {"2026-12-16.txt", "# 22:00:00\tЗапуск\tMK\t\tКрючок\n22:00:01\tАня поймал Карпа 2 кг\n"},
      {"2026-12-16.2.txt", "# 22:00:00\tЗапуск\tMK\t\tДонка\n22:00:01\tБоря поймал Карпа 2 кг\nbad\n"},
      {"2026-12-17.txt",
       "# 00:00:00\tНовый день\tMK\t\tКрючок\n00:00:01\tВова поймал Карпа 2 кг\n"
       "# 00:00:02\tОчистить\tMK\t\tКрючок\n00:00:03\tГена поймал Карпа 2 кг\n"},
      {"2026-12-17.2.txt",
       "# 00:00:00\tНовый день\tMK\t\tДонка\n00:00:01\tДима поймал Карпа 2 кг\n"
       "# 00:00:02\tПотеряны строки\tMK\t\tДонка\t4\n"},
      {"2026-12-18.txt", "unreadable"},
      {"2026-12-19.2.txt", "00:00:01\tЕгор поймал Карпа 2 кг\n"},
  };
  const std::vector<DayFile> days = DaysIn(folder);
  auto at = [&](const DayFile& day) {
    return static_cast<size_t>(std::find(days.begin(), days.end(), day) - days.begin());
  };

  // Starts at "Запуск" on the 16th, goes on through "Новый день" on the 17th and stops at
  // "Очистить", so Гена is left out. The end is found within the 17th, and the unreadable 18th
  // must stay closed.
  const std::optional<Replay> first = ReadCount(folder, days, at({2026, 12, 16, 1}), 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(Players(*first), "Аня Вова ");
  EXPECT_EQ(first->malformedLines + first->lostLines, 0);

  const std::optional<Replay> second = ReadCount(folder, days, at({2026, 12, 16, 2}), 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(Players(*second), "Боря Дима ") << "the 19th does not go on with it";
  // The malformed line stands in the first of the two files and the mark of 4 lost lines in the
  // second, so the tallies cover the whole count.
  EXPECT_EQ(second->malformedLines, 1);
  EXPECT_EQ(second->lostLines, 4);

  // A mark number the file does not have gives no replay, while a file that cannot be read throws;
  // callers have to handle both.
  EXPECT_FALSE(ReadCount(folder, days, at({2026, 12, 16, 1}), 2)) << "the next day's mark is no mark of this";
  EXPECT_THROW(ReadCount(folder, days, at({2026, 12, 17, 1}), 2), std::runtime_error)
      << "a count to the file's end goes on to the next";

  const std::optional<std::vector<Entry>> marks = ReadMarks(folder, {2026, 12, 17, 1});
  ASSERT_TRUE(marks);
  EXPECT_EQ(MarkToOffer(*marks), 2);
  EXPECT_THROW(ReadMarks(folder, {2026, 12, 18, 1}), std::runtime_error);

  // The same count was read in full above; with a stop already asked for, the result is empty and
  // not a partial replay.
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(ReadCount(folder, days, at({2026, 12, 16, 2}), 1, stop.get_token()));
  TextSource day(folder.files["2026-12-17.txt"]);
  EXPECT_FALSE(ReadMarks(day, stop.get_token()));
}

TEST(PastCount, ReadsADaysMarksAlone) {
  TextSource day(
      "# 00:00:00\tНовый день\tMK\t\tКрючок\n00:00:01\tВова поймал Карпа 2 кг\n"
      "# 00:00:02\tОчистить\tMK\t\tКрючок\n00:00:03\tГена поймал Карпа 2 кг\n");
  const std::optional<std::vector<Entry>> marks = ReadMarks(day);
  ASSERT_TRUE(marks);
  ASSERT_EQ(marks->size(), 2u);
  EXPECT_EQ((*marks)[1].lineNumber, 3);
  EXPECT_EQ(MarkToOffer(*marks), 2);
}

}  // namespace
}  // namespace zandor::journal
