/*
 * Recognises the game's window by part of its class name, its visibility and its outer size.
 */
#include "GameWindow.h"

#include <cstring>

#include "win/GamePixels.h"

namespace zandor {
namespace {

constexpr char kGameClassPart[] = "WindowsForms10.Window.8.app";
constexpr int kGameWidth = 880;
constexpr int kGameMinHeight = 721;
constexpr int kGameMaxHeight = 744;
constexpr int kTextBuffer = 256;

}  // namespace

bool IsGameWindow(HWND w) {
  // Stays empty if GetClassNameA fails; the class text is then not found and the window is
  // refused.
  char className[kTextBuffer] = {};
  GetClassNameA(w, className, kTextBuffer);
  if (!std::strstr(className, kGameClassPart) || !IsWindowVisible(w)) return false;
  RECT r{};
  {
    const win::GamePixels gamePixels;
    GetWindowRect(w, &r);
  }
  const int height = r.bottom - r.top;
  return r.right - r.left == kGameWidth && height >= kGameMinHeight && height <= kGameMaxHeight;
}

}  // namespace zandor
