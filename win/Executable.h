#pragma once

// Where the running program is: its files sit beside it.

#include <string>

namespace zandor::win {

// The executable's full path, however long.
std::wstring ExecutablePath();
// Its folder, ending in a separator.
std::wstring ExecutableFolder();

}  // namespace zandor::win
