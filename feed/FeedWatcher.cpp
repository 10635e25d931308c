#include "FeedWatcher.h"

#include "FeedChange.h"
#include "GameLocator.h"
#include "app/uMain.h"
#include "overlay/uUlov.h"
#include "stats/uFishCount.h"

namespace zandor {
namespace {

FeedSettler settler;

void ShowOverlayWhileGameInFront() {
  if (!StatsShown) return;
  const HWND front = GetForegroundWindow();
  if (front == GameWnd || front == FrmUlov->Handle() || front == frmZandorMain->Handle()) {
    if (!FrmUlov->Showing()) FrmUlov->Show();
  } else {
    FrmUlov->Hide();
  }
}

}  // namespace

void WatchFeedTick() {
  ShowOverlayWhileGameInFront();
  // Without the game (closed, or minimised and so no longer of the game's
  // size) or without its feed (the game shows another screen) nothing is
  // handed over and the remembered lines stay: the lines still visible when
  // the feed comes back were counted already.
  if (!LocateFeedLines()) return;

  for (int k = 0; k < 4; ++k) FeedLines[k] = ReadWindowText(FeedLineWnds[k]);
  FishTable->SetNick(Nick);

  const int newLines = NewLineCount(PrevLines, FeedLines);
  if (newLines == 0) {
    settler.Forget();
    return;
  }
  // A feed read halfway through the game's writing of its lines waits for
  // the next tick, which hands it over if it reads the same.
  if (!settler.Settled(FeedLines)) return;
  for (int k = 0; k < newLines; ++k) {
    try {
      FishTable->AddLine(FeedLines[k]);
    } catch (const EConvertError&) {
      // The text is the game's, not the user's: the line is skipped, without
      // a box over the game, and the other new lines still count.
    }
    FrmUlov->ShowResults(*FishTable);
  }
  PrevLines = {FeedLines[0], FeedLines[1], FeedLines[2]};
}

}  // namespace zandor
