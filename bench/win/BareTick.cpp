#include "BareTick.h"

#include "game/ThreadDpiAwarenessScope.h"

namespace zandor::bench {
namespace {

constexpr int kTextBuffer = 256;
constexpr POINT kFeedPanelPoint{1, 1};
constexpr POINT kFeedLinePoints[4] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};

}  // namespace

int BareTick(const BareWindows& windows, int passes) {
  // The overlay is showing already in a steady state, so it is not shown again.
  const HWND front = GetForegroundWindow();
  if (front == windows.game || front == windows.overlay || front == windows.main || front == windows.table ||
      (front && windows.table && GetWindow(front, GW_OWNER) == windows.table)) {
    IsWindowVisible(windows.overlay);
  } else {
    ShowWindow(windows.overlay, SW_HIDE);
  }

  // Only the game matches the class test, so a handle comparison stands in
  // for the string search; its visibility and size are then asked as usual.
  // The locate sees the game in its 96-DPI pixels.
  const ThreadDpiAwarenessScope locate(DPI_AWARENESS_CONTEXT_UNAWARE);
  int passed = 0;
  char className[kTextBuffer];
  HWND w = GetWindow(windows.main, GW_HWNDFIRST);
  for (; w; w = GetWindow(w, GW_HWNDNEXT), ++passed) {
    GetClassNameA(w, className, kTextBuffer);
    if (w == windows.game) {
      IsWindowVisible(w);
      const ThreadDpiAwarenessScope size(DPI_AWARENESS_CONTEXT_UNAWARE);
      RECT r;
      GetWindowRect(w, &r);
      break;
    }
  }

  const HWND panel = ChildWindowFromPoint(w, kFeedPanelPoint);
  HWND lines[4];
  for (int k = 0; k < 4; ++k) lines[k] = ChildWindowFromPoint(panel, kFeedLinePoints[k]);
  wchar_t text[kTextBuffer];
  for (int pass = 0; pass < passes; ++pass) {
    for (HWND line : lines) GetWindowTextW(line, text, kTextBuffer);
  }
  return passed;
}

}  // namespace zandor::bench
