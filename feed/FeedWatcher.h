#pragma once

namespace zandor {

// One tick of the feed watcher: keeps the overlay shown only while the game,
// the overlay or the main window is in front, reads the feed, and hands each
// new line, newest first, to the catch table, updating the overlay's labels.
// True when the feed changed: ConfirmFeedChange should read it again shortly.
bool WatchFeedTick();

// The read that confirms a changed one; true when the feed changed again and
// another should follow.
bool ConfirmFeedChange();

// The statistics went off: a changed read waits no longer.
void DropFeedChange();

}  // namespace zandor
