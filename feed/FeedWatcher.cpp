#include "FeedWatcher.h"

#include "FeedChange.h"
#include "FeedLocator.h"
#include "game/GameLocator.h"
#include "journal/Journal.h"
#include "overlay/OverlayWindow.h"
#include "state/SharedState.h"
#include "stats/CatchTable.h"
#include "table/WholeTableWindow.h"

namespace zandor {
namespace {

FeedSettler settler;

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

void ShowOverlayWhileGameInFront() {
  if (!StatsShown) return;
  const HWND front = GetForegroundWindow();
  // The whole table and its past-count dialog are ours as the main window
  // is: the player looks there.
  const HWND table = FrmTablica->Handle();
  if (front == GameWnd || front == FrmUlov->Handle() || front == MainWnd || front == table ||
      (front && GetWindow(front, GW_OWNER) == table)) {
    if (!FrmUlov->Showing()) FrmUlov->Show();
  } else {
    FrmUlov->Hide();
  }
}

// Reads the four lines and hands the settled new ones over, newest first.
// True while a changed read waits for the one that confirms it.
bool ReadFeed() {
  FishTable->SetNick(Nick);
  // One pass over the four labels, top first; the settler asks for a second
  // (and a third) only when the feed changed.
  const auto pass = [] {
    FeedRead read;
    read.at.beganMicros = NowMicros();
    for (int k = 0; k < 4; ++k) FeedLines[k] = ReadWindowText(FeedLineWnds[k]);
    read.lines = FeedLines;
    read.at.endedMicros = NowMicros();
    return read;
  };
  const std::vector<std::string> lines = settler.Read(PrevLines, pass, reinterpret_cast<uintptr_t>(GameWnd));
  for (const std::string& line : lines) {
    JournalCatch(line);
    try {
      FishTable->AddLine(line);
    } catch (const EConvertError&) {
      // The text is the game's, not the user's: the line is skipped, without
      // a box over the game, and the other new lines still count.
    }
    FrmUlov->ShowResults(*FishTable);
  }
  if (!lines.empty()) FrmTablica->ShowTable();
  return settler.Confirming();
}

}  // namespace

bool WatchFeedTick() {
  ShowOverlayWhileGameInFront();
  // The confirming read is due sooner; a read now could fall within the same
  // pause of the game's writing.
  if (settler.Confirming()) return false;
  // Without the game (closed, or minimised and so no longer of the game's
  // size) or without its feed (the game shows another screen) nothing is
  // handed over and the remembered lines stay: the lines still visible when
  // the feed comes back were counted already.
  if (!LocateFeedLines()) return false;
  return ReadFeed();
}

bool ConfirmFeedChange() {
  // A timer message of before the statistics went off.
  if (!settler.Confirming()) return false;
  if (!LocateFeedLines()) {
    settler.Forget();
    return false;
  }
  return ReadFeed();
}

void DropFeedChange() { settler.Forget(); }

}  // namespace zandor
