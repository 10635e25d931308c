#include "GameLocator.h"

#include <cstring>

#include "app/uMain.h"
#include "win/WinText.h"

namespace zandor {
namespace {

constexpr char kGameClassPart[] = "WindowsForms10.Window.8.app";
constexpr int kGameWidth = 880;
constexpr int kGameMinHeight = 721;
constexpr int kGameMaxHeight = 744;
constexpr POINT kFeedPanelPoint{1, 1};
constexpr POINT kFeedLinePoints[4] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};
constexpr int kTextBuffer = 256;

bool IsGameWindow(HWND w) {
  char className[kTextBuffer] = {};
  GetClassNameA(w, className, kTextBuffer);
  if (!std::strstr(className, kGameClassPart) || !IsWindowVisible(w)) return false;
  RECT r{};
  GetWindowRect(w, &r);
  const int height = r.bottom - r.top;
  return r.right - r.left == kGameWidth && height >= kGameMinHeight && height <= kGameMaxHeight;
}

}  // namespace

HWND FindGameWindow() {
  for (HWND w = GetWindow(frmZandorMain->Handle(), GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (IsGameWindow(w)) return w;
  }
  return nullptr;
}

void LocateFeedLines() {
  GameWnd = FindGameWindow();
  const HWND panel = ChildWindowFromPoint(GameWnd, kFeedPanelPoint);
  for (int k = 0; k < 4; ++k) FeedLineWnds[k] = ChildWindowFromPoint(panel, kFeedLinePoints[k]);
}

std::string ReadWindowText(HWND hwnd) {
  wchar_t text[kTextBuffer] = {};
  const int length = GetWindowTextW(hwnd, text, kTextBuffer);
  return win::ToCp1251(std::wstring_view(text, static_cast<size_t>(length)));
}

}  // namespace zandor
