#include "Standings.h"

#include "Cp1251.h"
#include "uFishCount.h"

namespace zandor {

std::string StandingsText(const TFish& table, std::string_view mode, std::string_view fish) {
  std::string text(std::string("Итоги: "_cp) + std::string(mode));
  if (mode == "KB") text += " (" + std::string(fish) + ")";
  text += "\r\n";
  for (int32_t i = 0; i < table.Count(); ++i) {
    text += std::to_string(i + 1) + std::string(" место: "_cp) + table.EntryText(i) + "\r\n";
  }
  text += std::string("Ваш улов: "_cp) + table.OwnText() + "\r\n";
  return text;
}

}  // namespace zandor
