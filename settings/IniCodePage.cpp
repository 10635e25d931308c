/*
 * Converts text from code page 1251 once UTF-16 and UTF-8 are ruled out.
 */
#include "settings/IniCodePage.h"

#include "stats/Cp1251.h"

namespace zandor {

std::optional<std::string> IniTextAsUtf8(std::string_view bytes) {
  // FF and FE never occur in UTF-8: without this test, UTF-16 would be converted as 1251.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return std::nullopt;
  if (IsValidUtf8(bytes)) return std::nullopt;
  return Cp1251ToUtf8(bytes);
}

}  // namespace zandor
