#pragma once

// Paths past MAX_PATH: the file functions take any length in the long form.

#include <string>

namespace zandor::win {

// The path in the form that lifts MAX_PATH from the file functions: whole,
// with no "." or "..", behind \\?\ (\\?\UNC\ for a share).
std::wstring LongPath(const std::wstring& given);

}  // namespace zandor::win
