#pragma once

// What key.ini keeps between runs of the windows' places and the nickname:
// read once at the start, each window placing itself from it, and written
// once at closing with what each window handed back. (Click points are
// written as they are recorded: macros/ClickMacros.h.)

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "win/WindowPlace.h"

namespace zandor {

// "Вся таблица": resizable, and it may be maximised.
struct TablePlace {
  POINT topLeft{120, 120};
  // Missing from key.ini: the window's design size.
  std::optional<int32_t> width, height;
  bool maximized = false;
};

struct Settings {
  // Reads key.ini beside the executable; the defaults where it has nothing.
  static Settings Read();
  // Throws EIniFileException ("Unable to write to <path>") when refused.
  void Write() const;

  POINT mainTopLeft{100, 100};
  POINT overlayTopLeft{10, 10};
  std::string nick = "NewName";  // code page 1251
  TablePlace table;

  // Handed back at closing. The whole table's place only once the player
  // opened it, so that key.ini stays as it was for one who never does; and
  // whether it is maximised only where it is or was at the start.
  std::optional<win::Place> tableFrame;
  std::optional<bool> tableMaximized;
};

}  // namespace zandor
