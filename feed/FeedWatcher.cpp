#include "FeedWatcher.h"

#include "game/GameLocator.h"
#include "game/GameWindow.h"

namespace zandor {
namespace {

constexpr POINT kFeedPanelPoint{1, 1};
constexpr POINT kFeedLinePoints[4] = {{522, 19}, {522, 38}, {522, 58}, {522, 77}};

// When the feed was read: a changed read is confirmed by one made at least
// FeedSettler::kSettleMicros later, however late the timer's message came.
int64_t NowMicros() {
  // Fixed at the system's start.
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency * 1'000'000 + counter.QuadPart % frequency * 1'000'000 / frequency;
}

}  // namespace

bool FeedWatcher::Locate(HWND top) {
  const FoundGame game = FindGame(top);
  game_ = game.window;
  const GameViewScope scope(game.view);
  const HWND panel = ChildWindowFromPoint(game_, kFeedPanelPoint);
  // ChildWindowFromPoint gives the parent itself where no child holds the
  // point: then the game shows another screen, not its feed.
  bool found = panel && panel != game_;
  for (int k = 0; k < 4; ++k) {
    lineWindows_[k] = ChildWindowFromPoint(panel, kFeedLinePoints[k]);
    found = found && lineWindows_[k] && lineWindows_[k] != panel;
  }
  return found;
}

// Reads the four lines and hands the settled new ones over, newest first.
// True while a changed read waits for the one that confirms it.
bool FeedWatcher::Read() {
  // One pass over the four labels, top first; the settler asks for a second
  // (and a third) only when the feed changed.
  const auto pass = [this] {
    FeedRead read;
    read.at.beganMicros = NowMicros();
    for (int k = 0; k < 4; ++k) read.lines[k] = ReadWindowText(lineWindows_[k]);
    read.at.endedMicros = NowMicros();
    return read;
  };
  count_.Add(settler_.Read(remembered_, pass, reinterpret_cast<uintptr_t>(game_)));
  return settler_.Confirming();
}

bool FeedWatcher::Tick(HWND top) {
  // The confirming read is due sooner; a read now could fall within the same
  // pause of the game's writing.
  if (settler_.Confirming()) return false;
  // Without the game (closed, or minimised and so no longer of the game's
  // size) or without its feed (the game shows another screen) nothing is
  // handed over and the remembered lines stay: the lines still visible when
  // the feed comes back were counted already.
  if (!Locate(top)) return false;
  return Read();
}

bool FeedWatcher::Confirm(HWND top) {
  // A timer message of before the statistics went off.
  if (!settler_.Confirming()) return false;
  if (!Locate(top)) {
    settler_.Forget();
    return false;
  }
  return Read();
}

}  // namespace zandor
