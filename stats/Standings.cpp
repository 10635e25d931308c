#include "Standings.h"

#include "Cp1251.h"
#include "uFishCount.h"

namespace zandor {
namespace {

constexpr std::string_view kHeading = "Итоги: "_cp;
constexpr std::string_view kPlace = " место: "_cp;
constexpr std::string_view kOwn = "Ваш улов: "_cp;

}  // namespace

std::string StandingsText(const TFish& table, std::string_view mode, std::string_view fish) {
  std::string text(kHeading);
  text += mode;
  if (mode == "KB") text.append(" (").append(fish).append(")");
  text += "\r\n";
  for (int32_t i = 0; i < table.Count(); ++i) {
    text.append(std::to_string(i + 1)).append(kPlace).append(table.EntryText(i)).append("\r\n");
  }
  text.append(kOwn).append(table.OwnText()).append("\r\n");
  return text;
}

}  // namespace zandor
