#pragma once

// key.ini's bytes under a UTF-8 ANSI code page ("Use Unicode UTF-8 for
// worldwide language support"), where the profile functions read the file as
// UTF-8. Written under any other ANSI code page, the file holds the program's
// own code page 1251 bytes.

#include <optional>
#include <string>
#include <string_view>

namespace zandor {

// The file's text in UTF-8 when its bytes are code page 1251 rather than
// UTF-8; nothing when the profile functions read them right as they are:
// UTF-8 (plain ASCII and the empty file included), or UTF-16 behind its byte
// order mark. Bytes valid both ways (rare in Cyrillic text, "Рё" for one) read
// as UTF-8: the whole file decides, not each line.
std::optional<std::string> IniTextAsUtf8(std::string_view bytes);

}  // namespace zandor
