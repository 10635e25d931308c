#pragma once

// Where the running program is: its files sit beside it, in folders that
// may be deeper than MAX_PATH.

#include <string>

namespace zandor::win {

// The executable's full path, however long.
std::wstring ExecutablePath();
// Its folder, ending in a separator.
std::wstring ExecutableFolder();

// The path in the form that lifts MAX_PATH from the file functions: whole,
// with no "." or "..", behind \\?\ (\\?\UNC\ for a share).
std::wstring LongPath(const std::wstring& given);

}  // namespace zandor::win
