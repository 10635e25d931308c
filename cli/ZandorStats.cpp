// zandor-stats: replays a saved catch feed, or one of the program's match
// journals, through the catch table and prints what the overlay would show
// after it, or the whole table. Also times the catch table on a large
// generated feed (--bench), natively and as a Windows program under Wine.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FeedGenerator.h"
#include "journal/JournalText.h"
#include "stats/Cp1251.h"
#include "stats/RankingMode.h"
#include "stats/Standings.h"
#include "stats/CatchTable.h"

namespace {

using namespace zandor;

// Goes to stdout for --help and to stderr after a message from Fail. The defaults quoted here
// repeat the initial values in main, so change both together.
constexpr const char* kUsage =
    "usage: zandor-stats [--mode MK|MB|KB] [--fish NAME] [--nick NAME] [--all] [FILE]\n"
    "       zandor-stats --journal FILE [FILE...] [--mark N] [--all]\n"
    "       zandor-stats --bench [LINES]\n"
    "Reads feed lines (UTF-8 or CP1251, oldest first) from FILE or standard input\n"
    "and prints your result and places 1 to 3 as the overlay shows them.\n"
    "  --mode     MK: by number of catches (default), MB: by heaviest catch,\n"
    "             KB: by heaviest catch of the fish named by --fish\n"
    "  --fish     fish name for KB, matched case-insensitively (default \"Карпа\")\n"
    "  --nick     your in-game nickname (default \"NewName\")\n"
    "  --journal  replay a day's journal of Zandor instead; its marks give the\n"
    "             mode, fish and nickname; several days' files, oldest first,\n"
    "             replay in a row (a count across midnight)\n"
    "  --mark     replay from the journal's Nth mark (from 1, of any kind) to\n"
    "             where the next count begins, as \"Вся таблица\" shows a past\n"
    "             count; by default from the last \"Запуск\", \"Очистить\" or\n"
    "             \"Режим\" to the end\n"
    "  --all      print every place instead: place, player, catches and best\n"
    "             line, separated by tabs\n";

// Text from outside (arguments, files): UTF-8 when it is valid UTF-8, else CP1251.
std::string ToCp1251(std::string text) {
  // A UTF-8 byte order mark would otherwise become part of the first line, and so of its player's
  // name.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // The text is judged as a whole: one invalid byte sequence makes all of it count as CP1251.
  // Plain ASCII is valid UTF-8 and reads the same either way.
  return IsValidUtf8(text) ? Utf8ToCp1251(text) : text;
}

// Takes both LF and CRLF line ends. Empty lines are kept, so the line numbers main reports match
// the file; a newline at the very end adds no extra line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The fish matters only in a mode that ranks by fish name; the other modes get kAnyFishFilter,
// whatever the caller passes. Clear comes last, so counting starts with the new mode and filter in
// place.
void ApplyMode(CatchTable& table, RankingMode mode, std::string_view fish) {
  table.SetCountMode(mode.count);
  table.SetFishFilter(mode.byFishName ? fish : kAnyFishFilter);
  table.Clear();
}

int RunBench(int lines) {
  // Only lines is set: the players stay at the default 50, which the heading below quotes, and the
  // default seed gives repeated runs the same feed.
  const std::vector<std::string> feed = GenerateFeed({.lines = lines});
  std::printf("catch table, %d generated lines from 50 players\n", lines);
  for (const RankingMode& mode : kRankingModes) {
    CatchTable table;
    ApplyMode(table, mode, "Карпа"_cp);
    // One of the generator's own player names, so the feed also holds catches of the table's own
    // player.
    table.SetNick("Крючок"_cp);
    // One pass to fill the table, then the timed pass with a full table.
    for (const std::string& line : feed) table.AddLine(line);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : feed) table.AddLine(line);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    std::printf("  AddLine %s: %7.1f ns/line (table holds %d entries)\n", std::string(mode.name).c_str(),
                spent.count() / static_cast<double>(feed.size()), table.Count());
  }
  double sum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& line : feed) {
    // A colon marks the generated chat lines, which carry no weight. The search is part of the
    // measured time, and the average below is over the whole feed, chat included.
    if (line.find(':') == std::string::npos) sum += ParseWeight(line);
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  // Printing the sum keeps the ParseWeight results in use, so the optimizer can't drop the loop.
  std::printf("  ParseWeight: %7.1f ns/line (checksum %.3f)\n",
              spent.count() / static_cast<double>(feed.size()), sum);
  return 0;
}

// Exit status 2 is for wrong usage, and FailInput's 1 for a journal that can't be replayed. Both
// write to stderr, so redirected output holds no messages.
int Fail(const std::string& message) {
  std::fprintf(stderr, "zandor-stats: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// A problem with the input itself rather than with how the tool was called.
int FailInput(const std::string& message) {
  std::fprintf(stderr, "zandor-stats: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are on Windows too; SplitLines deals with the CR. False
  // means the file didn't open, and callers then take the reason from errno. An empty file is a
  // success with empty text.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), {});
  return true;
}

void PrintTable(const CatchTable& table, bool all) {
  if (all) {
    // UTF-8 with LF line ends, for shells and scripts.
    std::string rows = Cp1251ToUtf8(TableRowsText(table, 0, table.Count()));
    std::erase(rows, '\r');
    std::fputs(rows.c_str(), stdout);
    return;
  }
  // Labels and table text are both CP1251 and become UTF-8 only here, at the point of printing.
  auto show = [](std::string_view label, const std::string& text) {
    std::printf("%s %s\n", Cp1251ToUtf8(label).c_str(), Cp1251ToUtf8(text).c_str());
  };
  show("Ваш улов:"_cp, table.OwnText());
  // Entries count from 0, so a place is its entry's index plus one.
  show("1 место:"_cp, table.EntryText(0));
  show("2 место:"_cp, table.EntryText(1));
  show("3 место:"_cp, table.EntryText(2));
}

// Reads every file before parsing, so one that can't be opened ends the run before any output.
// Malformed and skipped lines are reported on stderr and don't stop the replay.
int RunJournal(const std::vector<std::string>& paths, std::optional<int32_t> markNumber, bool all) {
  std::vector<std::string> texts(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!ReadFile(paths[i], texts[i]))
      return FailInput("cannot open " + paths[i] + ": " + std::strerror(errno));
  }
  const journal::ParsedJournal parsed = journal::ParseJournals({texts.begin(), texts.end()});
  const std::string named = paths.size() == 1 ? paths[0] : "these files";
  if (parsed.entries.empty()) {
    return FailInput(named + (paths.size() == 1 ? " is" : " are") +
                     " no journal of Zandor: no line in it is a mark or a timed feed line");
  }
  // A line is named by its file when there are several.
  auto where = [&](int32_t file, int32_t line) {
    return (paths.size() == 1 ? "" : paths[file] + " ") + "line " + std::to_string(line);
  };
  for (const journal::Malformed& line : parsed.malformed)
    std::fprintf(stderr, "%s malformed: %s\n", where(line.file, line.lineNumber).c_str(),
                 line.reason.c_str());

  // With a mark number the replay stops where that count ends; without one it runs to the last
  // entry.
  const std::optional<journal::Replay> replay =
      journal::ReplayJournal(parsed.entries, markNumber,
                             markNumber ? journal::ReplayEnd::kCountEnd : journal::ReplayEnd::kEntriesEnd);
  // An empty result is taken to mean that the requested mark doesn't exist, so markNumber is read
  // here without a test. ReplayJournal must therefore always return a replay when no number is
  // given.
  if (!replay) {
    const int32_t marks = journal::MarkCount(parsed.entries);
    return FailInput("no mark " + std::to_string(*markNumber) + " in " + named + ": " +
                     (paths.size() == 1 ? "it has " : "they have ") + std::to_string(marks) +
                     (marks == 1 ? " mark" : " marks"));
  }
  // Tested first, because the other message names a mode the journal itself supplied. A startLine
  // of 0 means that no line began the count.
  if (replay->modeAssumed) {
    std::fprintf(stderr, "no mark in %s: replayed from its start in mode MK, without a nickname\n",
                 named.c_str());
  } else if (replay->startLine == 0) {
    std::fprintf(stderr, "no count begins in %s: replayed from its start in mode %s\n", named.c_str(),
                 replay->setup.mode.c_str());
  }
  if (replay->lostLines > 0) {
    std::fprintf(stderr, "%lld lines were lost before they could be written: the table is short of them\n",
                 static_cast<long long>(replay->lostLines));
  }
  for (const journal::Skipped& line : replay->skipped) {
    // This message is in CP1251 and needs converting, unlike the reason of a malformed line above.
    std::fprintf(stderr, "%s skipped: %s\n", where(line.file, line.lineNumber).c_str(),
                 Cp1251ToUtf8(line.message).c_str());
  }
  PrintTable(replay->table, all);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modeName = "MK";
  // Kept in UTF-8 like an argument from a UTF-8 shell; both go through ToCp1251 before they reach
  // the table.
  std::string fish = "Карпа";
  std::string nick = "NewName";
  std::vector<std::string> paths;
  std::string journalPath;
  std::optional<int32_t> markNumber;
  bool all = false;
  bool feedOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Runs at once: options before it have no effect, and whatever follows its line count isn't
    // read.
    if (arg == "--bench") return RunBench(i + 1 < argc ? std::atoi(argv[i + 1]) : 100000);
    if (arg == "--mode" || arg == "--fish" || arg == "--nick") {
      if (i + 1 >= argc) return Fail(arg + " needs a value");
      std::string& option = arg == "--mode" ? modeName : arg == "--fish" ? fish : nick;
      option = argv[++i];
      // Remembers that one of the three was given, even with its default value, so that --journal
      // can refuse it.
      feedOptions = true;
    } else if (arg == "--journal") {
      if (i + 1 >= argc) return Fail("--journal needs a file");
      journalPath = argv[++i];
    } else if (arg == "--mark") {
      if (i + 1 >= argc) return Fail("--mark needs a number");
      const std::string number = argv[++i];
      char* end = nullptr;
      // strtoll sets errno on overflow but doesn't reset it on success, so an older error would
      // look like a bad number.
      errno = 0;
      const long long value = std::strtoll(number.c_str(), &end, 10);
      // An empty string leaves end on its terminator, so it needs its own test. "12x" fails at the
      // x, "0" is below 1, and 2147483648 is above INT32_MAX.
      if (number.empty() || *end != '\0' || errno != 0 || value < 1 || value > INT32_MAX)
        return Fail("--mark needs a mark's number, 1 or more, not " + number);
      markNumber = static_cast<int32_t>(value);
    } else if (arg == "--all") {
      all = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Fail("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (!journalPath.empty()) {
    if (feedOptions) return Fail("--journal takes the mode, fish and nickname from its marks");
    // Further journal files arrive as plain arguments. Putting the option's own file first keeps
    // "--journal a.txt b.txt" in the order given, which the replay across midnight needs.
    paths.insert(paths.begin(), journalPath);
    return RunJournal(paths, markNumber, all);
  }
  // From here on there is no journal, so the remaining checks concern a plain feed.
  if (paths.size() > 1) return Fail("only one feed file, please");
  const std::string path = paths.empty() ? "" : paths[0];
  if (markNumber) return Fail("--mark is for --journal");

  const auto mode = RankingModeOf(modeName);
  if (!mode) return Fail("--mode must be MK, MB or KB, not " + modeName);

  std::string input;
  if (path.empty() || path == "-") {
    input.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (!ReadFile(path, input)) {
    return Fail("cannot open " + path + ": " + std::strerror(errno));
  }

  CatchTable table;
  ApplyMode(table, *mode, ToCp1251(fish));
  table.SetNick(ToCp1251(nick));
  int lineNumber = 0;
  // The input is converted in one go before splitting, so its encoding is decided once and not
  // line by line.
  for (const std::string& line : SplitLines(ToCp1251(input))) {
    ++lineNumber;
    // The try is inside the loop, so a bad weight costs its own line and the rest still count.
    try {
      table.AddLine(line);
    } catch (const EConvertError& e) {
      // As in the program: a line whose weight is no number is skipped.
      std::fprintf(stderr, "line %d skipped: %s\n", lineNumber, Cp1251ToUtf8(e.what()).c_str());
    }
  }

  // Skipped lines don't change the exit status: it stays 0 once the table is printed.
  PrintTable(table, all);
  return 0;
}
