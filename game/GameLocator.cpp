/*
 * Finds the game's window from the top of the Z order down and reads windows' texts.
 */
#include "GameLocator.h"

#include "GameWindow.h"
#include "win/WinText.h"

namespace zandor {
namespace {

constexpr int kTextBuffer = 256;

}  // namespace

FoundGame FindGame(HWND top) {
  // GW_HWNDFIRST goes to the highest window first, so the one given need not be the highest
  // itself.
  for (HWND w = GetWindow(top, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (const auto view = GameViewOf(w)) return {w, *view};
  }
  return {};
}

std::string ReadWindowText(HWND hwnd) {
  wchar_t text[kTextBuffer] = {};
  const int length = GetWindowTextW(hwnd, text, kTextBuffer);
  return win::ToCp1251(std::wstring_view(text, static_cast<size_t>(length)));
}

}  // namespace zandor
