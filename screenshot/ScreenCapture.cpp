#include "ScreenCapture.h"

#include <dwmapi.h>

#include <stdexcept>
#include <string>

#include "screenshot/CaptureArea.h"
#include "win/UniqueHandle.h"

namespace zandor {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " (error " + std::to_string(GetLastError()) + ")");
}

// Copies `source` of the screen into a 32-bit top-down bitmap.
ScreenPixels CopyScreen(HDC screen, const RECT& source) {
  const int width = source.right - source.left;
  const int height = source.bottom - source.top;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::UniqueBitmap bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) Fail("Cannot create a bitmap for the screenshot");
  const win::UniqueMemoryDC memory(CreateCompatibleDC(screen));
  if (!memory) Fail("Cannot create a device context for the screenshot");
  {
    const win::SelectedObject selected(memory.get(), bitmap.get());
    if (!BitBlt(memory.get(), 0, 0, width, height, screen, source.left, source.top, SRCCOPY)) {
      Fail("Cannot copy the screen");
    }
  }
  GdiFlush();
  return ScreenPixels(std::move(bitmap), bits, width, height);
}

// The window manager's frame bounds. dwmapi is loaded at the first capture
// rather than at start: many players never take one.
HRESULT ExtendedFrameBounds(HWND window, RECT& rect) {
  using Function = decltype(&DwmGetWindowAttribute);
  static const Function get = []() -> Function {
    // Kept for the life of the process, as an import would be.
    const HMODULE dwmapi = LoadLibraryW(L"dwmapi.dll");
    if (!dwmapi) return nullptr;
    // Through void (*)(), which a function pointer may be cast to and from
    // without a warning about their types.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(dwmapi, "DwmGetWindowAttribute")));
  }();
  return get ? get(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect) : E_NOTIMPL;
}

}  // namespace

std::optional<RECT> VisibleRect(HWND window) {
  // Wine without a window manager shows a minimised window as a strip of its
  // title at the foot of the screen: nothing of the window either.
  if (IsIconic(window)) return std::nullopt;
  RECT rect{};
  // Windows leaves invisible resize borders around a window; its extended
  // frame bounds leave them out, so no strips of the windows behind get into
  // the picture. Wine reports no such bounds: the window rectangle is then
  // what shows.
  if (FAILED(ExtendedFrameBounds(window, rect)) &&
      !GetWindowRect(window, &rect)) {
    return std::nullopt;
  }
  const int screenX = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int screenY = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const ScreenArea screen{screenX, screenY, screenX + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          screenY + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  if (!ShowsOnScreen({rect.left, rect.top, rect.right, rect.bottom}, screen)) return std::nullopt;
  return rect;
}

std::optional<ScreenPixels> CaptureForegroundWindow() {
  // The desktop window's device context covers the whole screen; it is given
  // back at the end of the scope, also when the copy fails.
  const win::WindowDC screen(GetDesktopWindow(), win::WindowDC::Area::kWhole);
  if (!screen.get()) Fail("Cannot read the screen");
  const HWND foreground = GetForegroundWindow();
  if (!foreground) return std::nullopt;
  const std::optional<RECT> source = VisibleRect(foreground);
  if (!source) return std::nullopt;
  return CopyScreen(screen.get(), *source);
}

}  // namespace zandor
