#pragma once

// Scoped GDI objects of the tests' own, beside the program's win/UniqueHandle.h
// (bitmaps, window DCs, selections): a memory DC, which DeleteDC ends.

#include <windows.h>

#include "win/UniqueHandle.h"

namespace zandor::e2e {

struct MemoryDCTraits {
  static HDC Invalid() { return nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};
// CreateCompatibleDC with DeleteDC as a scope.
using UniqueMemoryDC = win::UniqueHandle<HDC, MemoryDCTraits>;

}  // namespace zandor::e2e
