// TEMPORARY stub for building; replaced by the real one.
#include "JournalText.h"

#include <cstdio>

#include "stats/Cp1251.h"

namespace zandor::journal {
namespace {
std::string Time(LocalTime t) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}
}  // namespace
std::string CatchLine(LocalTime time, std::string_view feedLine) {
  return Time(time) + "\t" + Cp1251ToUtf8(feedLine) + "\r\n";
}
std::string MarkLine(LocalTime time, const Mark& mark) {
  static const char* kinds[] = {"Запуск", "Статистика включена", "Статистика выключена", "Очистить", "Режим"};
  return "# " + Time(time) + "\t" + kinds[static_cast<int>(mark.kind)] + "\t" + mark.mode + "\t" +
         Cp1251ToUtf8(mark.fish) + "\t" + Cp1251ToUtf8(mark.nick) + "\r\n";
}
std::string DayFileName(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d.txt", year, month, day);
  return buffer;
}
}  // namespace zandor::journal
