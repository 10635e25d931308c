/*
 * Carries the window places and the nickname between a Settings object and key.ini. Read starts
 * from the members' defaults and passes them as fallbacks, so a key that is missing leaves its
 * default standing. Write stores the places handed back at closing, which for the table are other
 * members than the ones Read fills.
 */
#include "Settings.h"

#include "IniFile.h"
#include "IniInteger.h"

namespace zandor {
namespace {

constexpr char kMainSection[] = "WinPosMain";
constexpr char kOverlaySection[] = "WinPos";
constexpr char kTableSection[] = "WinPosTable";
constexpr char kNickSection[] = "Nick";
constexpr char kNickKey[] = "1";

POINT ReadTopLeft(const TIniFile& ini, const char* section, POINT fallback) {
  return {ini.ReadInteger(section, "X", fallback.x), ini.ReadInteger(section, "Y", fallback.y)};
}

void WriteTopLeft(TIniFile& ini, const char* section, POINT topLeft) {
  ini.WriteInteger(section, "X", topLeft.x);
  ini.WriteInteger(section, "Y", topLeft.y);
}

}  // namespace

Settings Settings::Read() {
  Settings settings;
  const TIniFile ini(SettingsPath());
  settings.mainTopLeft = ReadTopLeft(ini, kMainSection, settings.mainTopLeft);
  settings.overlayTopLeft = ReadTopLeft(ini, kOverlaySection, settings.overlayTopLeft);
  settings.nick = ini.ReadString(kNickSection, kNickKey, settings.nick);
  TablePlace& table = settings.table;
  table.topLeft = ReadTopLeft(ini, kTableSection, table.topLeft);
  // Read as text, because ReadInteger needs a fallback number that could not be told from a stored
  // size.
  table.width = ParseIniInteger(ini.ReadString(kTableSection, "W", ""));
  table.height = ParseIniInteger(ini.ReadString(kTableSection, "H", ""));
  table.maximized = ini.ReadInteger(kTableSection, "Max", 0) != 0;
  return settings;
}

// In this order, so that a new key.ini reads as it always has.
void Settings::Write() const {
  // A refused write throws out of here, and the values after it are not tried.
  TIniFile ini(SettingsPath());
  WriteTopLeft(ini, kOverlaySection, overlayTopLeft);
  WriteTopLeft(ini, kMainSection, mainTopLeft);
  ini.WriteString(kNickSection, kNickKey, nick);
  // Without a frame "Max" is left alone too, even if tableMaximized is set.
  if (!tableFrame) return;
  WriteTopLeft(ini, kTableSection, {tableFrame->left, tableFrame->top});
  ini.WriteInteger(kTableSection, "W", tableFrame->width);
  ini.WriteInteger(kTableSection, "H", tableFrame->height);
  if (tableMaximized) ini.WriteInteger(kTableSection, "Max", *tableMaximized ? 1 : 0);
}

}  // namespace zandor
