#include "journal/JournalStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/Cp1251.h"

namespace zandor::journal {
namespace {

// What a parse gave, line by line, to compare one parse with another.
class Lines final : public JournalSink {
 public:
  void Take(Entry&& entry) override {
    text += std::to_string(entry.file) + ":" + std::to_string(entry.lineNumber) + " " +
            std::to_string(entry.time.hour * 3600 + entry.time.minute * 60 + entry.time.second) + " ";
    if (entry.mark) {
      text += std::string(MarkKindText(entry.mark->kind)) + "|" + entry.mark->mode + "|" + entry.mark->fish +
              "|" + entry.mark->nick + "|" + std::to_string(entry.mark->lost);
    } else {
      text += entry.feedLine;
    }
    text += "\n";
  }
  void Take(Malformed&& line) override {
    text += std::to_string(line.file) + ":" + std::to_string(line.lineNumber) + " malformed: " + line.reason +
            "\n";
  }
  std::string text;
};

std::string Parsed(std::string_view text, size_t piece) {
  Lines lines;
  JournalParser parser(lines, 3);
  for (size_t at = 0; at < text.size(); at += piece) parser.Feed(text.substr(at, piece));
  parser.Finish();
  return lines.text;
}

// Fed in pieces of any size, a text parses as it does whole; the whole
// text's lines are counted here as the journal's rules read them.
TEST(JournalStream, PiecesParseAsTheWholeText) {
  const std::string bom(kBom);
  const std::string mark = "# 20:00:00\tЗапуск\tKB\tКа\\\\рпа\tКрю\\tчок";
  const std::string lost = "# 20:00:01\tПотеряны строки\tMK\t\tКрючок\t5";
  const std::string line = "20:00:02\tАня поймал Карпа 2 кг";
  const struct {
    std::string text;
    size_t entries, malformed;
  } cases[] = {
      {bom + mark + "\r\n" + line + "\r\n" + lost + "\r\n", 3, 0},
      {mark + "\n" + line + "\n" + lost, 3, 0},  // no last line break
      {bom + mark + "\r\n" + line, 2, 0},
      {mark + "\r\n" + line + "\r", 2, 0},
      {"damaged\r\n" + mark + "\r\n\r\n" + line + "\t\\q\r\n" + lost + "\r\r\n", 1, 4},
      {bom + "\r\n" + mark, 1, 1},
      {bom + bom + mark + "\n", 0, 1},
      {mark + "\n" + bom + line + "\n", 1, 1},
      {"20:00:03\t\xCA\xE0\xF0\xEF\n" + line + "\n", 1, 1},
      {bom, 0, 0},
      {"\n", 0, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string whole = Parsed(c.text, c.text.size() + 1);
    const ParsedJournal parsed = ParseJournal(c.text);
    EXPECT_EQ(parsed.entries.size(), c.entries) << c.text;
    EXPECT_EQ(parsed.malformed.size(), c.malformed) << c.text;
    for (const size_t piece : {1, 2, 3, 5, 13, 64})
      EXPECT_EQ(Parsed(c.text, piece), whole) << piece << ": " << c.text;
  }
}

// Only the marks, numbered and placed as the whole parse has them; a catch
// line is not even looked at.
TEST(JournalStream, MarksAloneAreTheWholeParsesMarks) {
  const std::string text = std::string(kBom) + "# 20:00:00\tЗапуск\tMK\t\tКрючок\r\n20:00:01\tbroken\\q\r\n" +
                           "# 20:00:02\tПауза\tMK\t\tКрючок\r\n# 20:00:03\tОчистить\tMB\t\tКрючок\r\n";
  Lines all, marks;
  for (const auto& [sink, lines] :
       {std::pair{&all, JournalParser::Lines::kAll}, {&marks, JournalParser::Lines::kMarks}}) {
    JournalParser parser(*sink, 0, lines);
    for (const char c : text) parser.Feed(std::string_view(&c, 1));
    parser.Finish();
  }
  std::string expected;
  for (size_t at = 0, end; (end = all.text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = all.text.substr(at, end + 1 - at);
    if (line.find("0:2 ") != 0) expected += line;  // the catch line's damage is not seen
  }
  EXPECT_EQ(marks.text, expected);
  EXPECT_NE(marks.text.find("0:3 malformed"), std::string::npos) << "a damaged mark is not a mark";
}

// Replayed as read, a count tells the lines in it that could not be read:
// those before its mark or after its end are another count's.
TEST(JournalStream, AReplayCountsTheMalformedLinesOfItsCount) {
  const std::string text =
      "damaged 1\n# 20:00:00\tЗапуск\tMK\t\tКрючок\ndamaged 2\n20:00:01\tАня поймал Карпа 2 кг\n"
      "# 20:00:02\tПотеряны строки\tMK\t\tКрючок\t5\ndamaged 3\n# 20:00:03\tОчистить\tMK\t\tКрючок\n"
      "damaged 4\n20:00:04\tБоря поймал Карпа 2 кг\n";
  const struct {
    std::optional<int32_t> mark;
    ReplayEnd end;
    int64_t malformed, lost;
  } cases[] = {
      {1, ReplayEnd::kCountEnd, 2, 5}, {1, ReplayEnd::kEntriesEnd, 3, 5},
      {2, ReplayEnd::kCountEnd, 1, 0},  // from the mark, not counting it
      {3, ReplayEnd::kCountEnd, 1, 0}, {std::nullopt, ReplayEnd::kEntriesEnd, 1, 0},
  };
  for (const auto& c : cases) {
    JournalReplayer replayer(c.mark, c.end);
    JournalParser parser(replayer);
    parser.Feed(text);
    parser.Finish();
    const std::optional<Replay> replay = replayer.Finish();
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->malformedLines, c.malformed) << c.mark.value_or(0);
    EXPECT_EQ(replay->lostLines, c.lost) << c.mark.value_or(0);
  }
}

}  // namespace
}  // namespace zandor::journal
