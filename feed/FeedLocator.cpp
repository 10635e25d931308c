#include "FeedLocator.h"

#include "game/GameLocator.h"
#include "game/GameWindow.h"
#include "state/SharedState.h"

namespace zandor {
namespace {

constexpr POINT kFeedPanelPoint{1, 1};
constexpr POINT kFeedLinePoints[4] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};

}  // namespace

bool LocateFeedLines() {
  const FoundGame game = FindGame();
  GameWnd = game.window;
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

}  // namespace zandor
