#pragma once

namespace zandor {

// One tick of the feed watcher: keeps the overlay shown only while the game,
// the overlay or the main window is in front, reads the feed, and hands each
// new line, newest first, to the catch table, updating the overlay's labels.
void WatchFeedTick();

}  // namespace zandor
