#pragma once

// The game's four feed-line windows, located afresh on every call.

namespace zandor {

// Sets GameWnd and FeedLineWnds[0..3]; 0 where nothing was found. True when
// the game and its feed were found: a feed panel at (1, 1) and a line of its
// own at each feed point.
bool LocateFeedLines();

}  // namespace zandor
