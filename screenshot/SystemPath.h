#pragma once

// A file name as the system's file functions take it: UTF-16 on Windows,
// bytes elsewhere. It is what std::filesystem::path holds natively, so a
// path converts to it, while the program itself needs no std::filesystem.

#include <string>

namespace zandor {

#ifdef _WIN32
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

}  // namespace zandor
