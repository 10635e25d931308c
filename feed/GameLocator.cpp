/*
 * Walks the top-level windows from the top of the Z order until one is the game's, then finds the
 * feed panel and its four line windows by points inside them. The handles stay in shared variables
 * for later reads of the lines' texts.
 */
#include "GameLocator.h"

#include "GameWindow.h"
#include "app/uMain.h"
#include "win/WinText.h"

namespace zandor {
namespace {

constexpr POINT kFeedPanelPoint{1, 1};
constexpr POINT kFeedLinePoints[4] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};
constexpr int kTextBuffer = 256;

}  // namespace

FoundGame FindGame() {
  for (HWND w = GetWindow(frmZandorMain->Handle(), GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (const auto view = GameViewOf(w)) return {w, *view};
  }
  return {};
}

bool LocateFeedLines() {
  const FoundGame game = FindGame();
  GameWnd = game.window;
  // The points count in the pixels in which the window measured its design size, so this scope has
  // to cover the ChildWindowFromPoint calls below.
  const GameViewScope scope(game.view);
  const HWND panel = ChildWindowFromPoint(GameWnd, kFeedPanelPoint);
  // ChildWindowFromPoint gives the parent itself where no child holds the
  // point: then the game shows another screen, not its feed.
  bool found = panel && panel != GameWnd;
  for (int k = 0; k < 4; ++k) {
    FeedLineWnds[k] = ChildWindowFromPoint(panel, kFeedLinePoints[k]);
    found = found && FeedLineWnds[k] && FeedLineWnds[k] != panel;
  }
  return found;
}

std::string ReadWindowText(HWND hwnd) {
  wchar_t text[kTextBuffer] = {};
  const int length = GetWindowTextW(hwnd, text, kTextBuffer);
  return win::ToCp1251(std::wstring_view(text, static_cast<size_t>(length)));
}

}  // namespace zandor
