#include "journal/JournalQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stats/Cp1251.h"

namespace zandor::journal {
namespace {

// Day files in memory, written as the journal's thread writes them: a day's
// run at a time, while the disk takes them.
struct Disk {
  std::map<std::string, std::string> files;  // by file name, without the byte order mark
  bool refusing = false;
  DayHeads heads;

  void WriteWaiting(WaitingLines& waiting) {
    while (!waiting.Empty() && !refusing) {
      DayRun run = NextRun(waiting, heads);
      files[DayFileName(run.day.year, run.day.month, run.day.day)] += run.text;
      for (; run.items > 0; --run.items) waiting.PopFront();
      heads = run.heads;
    }
  }
};

Mark SetupOf(const char* mode, const char* nickUtf8) { return {MarkKind::kStart, mode, "", Utf8ToCp1251(nickUtf8)}; }

Waiting CatchAt(Stamp stamp, const Mark& setup, const char* lineUtf8) {
  return {stamp, setup, CatchLine(stamp.time, Utf8ToCp1251(lineUtf8)), 1, false};
}

Waiting MarkAt(Stamp stamp, Mark setup, MarkKind kind) {
  setup.kind = kind;
  return {stamp, setup, MarkLine(stamp.time, setup), 1, true};
}

std::string Lines(const std::vector<const char*>& lines) {
  std::string text;
  for (std::string line : lines) {
    for (char& c : line) {
      if (c == '|') c = '\t';
    }
    text += line + "\r\n";
  }
  return text;
}

constexpr Stamp kEvening = {2026, 12, 17, {23, 59, 58}};
constexpr Stamp kLate = {2026, 12, 17, {23, 59, 59}};
constexpr Stamp kNight = {2026, 12, 18, {0, 0, 0}};
constexpr Stamp kNightLater = {2026, 12, 18, {0, 0, 5}};

// A file held by another program through midnight: nothing is lost, the
// order stays, and each day's file reads whole, on its own and with the other.
TEST(JournalQueue, RefusedWritesWaitAndEachDayReadsWhole) {
  WaitingLines waiting(100);
  Disk disk;
  const Mark kb = {MarkKind::kStart, "KB", Utf8ToCp1251("Карпа"), Utf8ToCp1251("Крючок")};
  waiting.Push(MarkAt(kEvening, kb, MarkKind::kStatsOn));
  waiting.Push(CatchAt(kEvening, kb, "Аня поймал Карпа 2 кг"));
  disk.WriteWaiting(waiting);
  disk.refusing = true;
  waiting.Push(CatchAt(kLate, kb, "Боря поймал Карпа 3 кг"));
  waiting.Push(CatchAt(kNight, kb, "Вова поймал Карпа 1 кг"));
  disk.WriteWaiting(waiting);
  EXPECT_EQ(waiting.Lines(), 2);
  disk.refusing = false;
  waiting.Push(CatchAt(kNightLater, kb, "Аня поймал Карпа 4 кг"));
  disk.WriteWaiting(waiting);
  EXPECT_TRUE(waiting.Empty());

  EXPECT_EQ(disk.files["2026-12-17.txt"], Lines({"# 23:59:58|Запуск|KB|Карпа|Крючок",
                                                 "# 23:59:58|Статистика включена|KB|Карпа|Крючок",
                                                 "23:59:58|Аня поймал Карпа 2 кг", "23:59:59|Боря поймал Карпа 3 кг"}));
  EXPECT_EQ(disk.files["2026-12-18.txt"], Lines({"# 00:00:00|Новый день|KB|Карпа|Крючок",
                                                 "00:00:00|Вова поймал Карпа 1 кг", "00:00:05|Аня поймал Карпа 4 кг"}));

  const std::string first = disk.files["2026-12-17.txt"], second = disk.files["2026-12-18.txt"];
  const auto places = [](const std::vector<std::string_view>& files) {
    const std::optional<Replay> replay = ReplayJournal(ParseJournals(files).entries);
    std::string text = replay->setup.mode + ":";
    for (int32_t i = 0; i < replay->table.Count(); ++i) text += " " + Cp1251ToUtf8(replay->table.EntryText(i));
    return text;
  };
  EXPECT_EQ(places({second}), "KB: Аня поймал Карпа 4 кг Вова поймал Карпа 1 кг");
  EXPECT_EQ(places({first, second}), "KB: Аня поймал Карпа 4 кг Боря поймал Карпа 3 кг Вова поймал Карпа 1 кг");
}

// Past the bound, lines are counted, and the count is marked where they
// would have been: before the next line that fits, or at the end.
TEST(JournalQueue, LinesBeyondTheBoundAreMarkedLostInTheirPlace) {
  const Mark mk = SetupOf("MK", "Крючок");
  for (const bool moreAfter : {true, false}) {
    WaitingLines waiting(3);
    Disk disk;
    disk.refusing = true;
    const char* catches[] = {"A поймал Карпа 1 кг", "B поймал Карпа 1 кг", "C поймал Карпа 1 кг",
                             "D поймал Карпа 1 кг", "E поймал Карпа 1 кг"};
    for (const char* line : catches) waiting.Push(CatchAt(kEvening, mk, line));
    EXPECT_EQ(waiting.Lines(), 3);
    disk.refusing = false;
    disk.WriteWaiting(waiting);
    if (moreAfter) {
      waiting.Push(CatchAt(kLate, mk, "F поймал Карпа 1 кг"));
    } else {
      waiting.MarkLost(kLate, mk);
    }
    disk.WriteWaiting(waiting);
    std::vector<const char*> expected = {"# 23:59:58|Запуск|MK||Крючок", "23:59:58|A поймал Карпа 1 кг",
                                         "23:59:58|B поймал Карпа 1 кг", "23:59:58|C поймал Карпа 1 кг",
                                         "# 23:59:59|Потеряны строки|MK||Крючок|2"};
    if (moreAfter) expected.push_back("23:59:59|F поймал Карпа 1 кг");
    EXPECT_EQ(disk.files["2026-12-17.txt"], Lines(expected)) << moreAfter;
  }
}

// A new nickname is marked before the next catch; a mark carries it itself;
// the player leaving the box says it when nothing else does.
TEST(JournalQueue, NicknameChangesAreMarked) {
  WaitingLines waiting(100);
  Disk disk;
  const Mark first = SetupOf("MK", "Крючок"), second = SetupOf("MK", "Ёрш"), third = SetupOf("MK", "Лещ");
  waiting.Push({kEvening, first, "", 0, false});  // nothing written yet: nothing to say
  waiting.Push(CatchAt(kEvening, first, "Аня поймал Карпа 2 кг"));
  waiting.Push(CatchAt(kEvening, second, "Ёрш поймал Карпа 2 кг"));
  waiting.Push(MarkAt(kEvening, third, MarkKind::kClear));
  waiting.Push(CatchAt(kEvening, third, "Лещ поймал Карпа 2 кг"));
  waiting.Push({kLate, first, "", 0, false});
  disk.WriteWaiting(waiting);
  EXPECT_EQ(disk.files["2026-12-17.txt"],
            Lines({"# 23:59:58|Запуск|MK||Крючок", "23:59:58|Аня поймал Карпа 2 кг",
                   "# 23:59:58|Смена ника|MK||Ёрш", "23:59:58|Ёрш поймал Карпа 2 кг", "# 23:59:58|Очистить|MK||Лещ",
                   "23:59:58|Лещ поймал Карпа 2 кг", "# 23:59:59|Смена ника|MK||Крючок"}));
}

}  // namespace
}  // namespace zandor::journal
