#include "FeedChange.h"

#include <algorithm>

namespace zandor {
namespace {

// Game windows whose lines are kept besides the one read now: more than a
// desktop shows at once.
constexpr size_t kWindowsKept = 4;
// Feeds remembered before the last one, for lines a half-written read hid.
constexpr size_t kEarlierKept = 3;

template <typename Lines>
bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// How long a changed read must stand before it counts. The game writes the
// labels of one change less than `settle` apart, but a write that changes
// nothing (a label given the text it has, because the line above it was the
// same) shows nothing, so the next visible write may come that much later
// for each such write still to come. Whether one can come depends on the
// feed the game was writing over.
int64_t SettleMicros(const FeedTexts& was, const FeedTexts& now, int64_t settle) {
  int most = 0;
  bool twice = false;  // a line twice, one over the other: a label maybe not yet written
  for (int k = 1; k < 4; ++k) twice = twice || (!now[k].empty() && now[k] == now[k - 1]);
  bool explained = false;
  // The feed written over: the remembered one, or, for a read with a line
  // twice (only such a read can count a line again), that feed under the
  // first `unseen` lines the read shows from the top or from the second.
  const auto weigh = [&](int unseen, int from) {
    FeedTexts under;
    for (int j = 0; j < 4; ++j) under[j] = j < unseen ? now[j + from] : was[j - unseen];
    bool halfWritten = true;  // each label shows its old line or the one above it
    // The top label shows its old line: its write is still to come, and
    // may change it or not.
    bool toChange = now[0] == under[0];
    int unchanging = now[0] == under[0] ? 1 : 0;
    for (int j = 1; j < 4; ++j) {
      halfWritten = halfWritten && (now[j] == under[j] || now[j] == under[j - 1]);
      toChange = toChange || (now[j] == under[j] && under[j] != under[j - 1]);
      unchanging += now[j] == under[j] && under[j] == under[j - 1];
    }
    explained = explained || (halfWritten && unseen == 0);
    if (halfWritten && toChange) most = std::max(most, std::min(unchanging, 3));
  };
  if (!was[0].empty()) {
    weigh(0, 0);
    for (int unseen = 1; twice && unseen < 4; ++unseen) {
      weigh(unseen, 0);
      weigh(unseen, 1);
    }
  }
  // The remembered feed half written does not give the read (the count
  // starts afresh, the feed came back different, or catches came unseen): a
  // line twice, one over the other, may be a label not yet written, and up
  // to three writes that change nothing may come before the one that does.
  if (!explained && twice) most = 3;
  return settle * (1 + most);
}

// Passes read after `first` until two in a row agree (three passes in all at
// most): the four lines then stood so together, at the end of the earlier of
// the two, which the result carries.
std::optional<FeedRead> SecondPass(const FeedRead& first, const FeedSettler::Pass& pass) {
  FeedRead last = first;
  for (int more = 0; more < 2; ++more) {
    FeedRead next = pass();
    if (next.lines == last.lines) {
      next.at.beganMicros = last.at.beganMicros;
      next.at.endedMicros = last.at.endedMicros;
      return next;
    }
    last = next;
  }
  return std::nullopt;
}

}  // namespace

void FeedSettler::SwitchTo(uintptr_t window) {
  // The lines of the window left stay for its return; a window not seen
  // before starts from them: the game's window made anew shows the same feed.
  const auto known = std::find_if(others_.begin(), others_.end(), [&](const auto& o) { return o.first == window; });
  std::pair<uintptr_t, Memory> left{window_, memory_};
  if (known != others_.end()) {
    memory_ = known->second;
    others_.erase(known);
  }
  std::erase_if(others_, [&](const auto& o) { return o.first == window_; });
  others_.push_back(std::move(left));
  if (others_.size() > kWindowsKept) others_.erase(others_.begin());
  window_ = window;
  Forget();
}

// How many lines of `now` are new: the smallest shift that puts the
// remembered lines under them, up to a line a half-written read hid before;
// otherwise the lines above the first that the remembered feed, or one
// remembered before it, shows anywhere (a feed the reader never saw settle
// in between, or read in the middle of a write that paused: a line it
// showed, or one it hid under a label not yet written, may stand anywhere
// now).
bool FeedSettler::Known(const std::string& line) const {
  return Contains(memory_.lines, line) || Contains(memory_.hidden, line) ||
         std::any_of(memory_.earlier.begin(), memory_.earlier.end(),
                     [&](const FeedTexts& feed) { return Contains(feed, line); });
}

int FeedSettler::NewLines(const FeedTexts& now) const {
  // A shift is trusted down to two lines matched: one line alone may match
  // by chance where the same text comes again.
  for (int k = 1; k < 3; ++k) {
    if (!std::equal(now.begin() + k, now.end(), memory_.lines.begin())) continue;
    // (The top label only ever gets the game's newest catch: a hidden line
    // shows again under it.)
    for (int i = 1; i < k; ++i) {
      if (Contains(memory_.hidden, now[i])) return i;
    }
    return k;
  }
  // The old top line on top again over three lines never seen: four
  // catches or more came, the newest with the same line. (Not where a line
  // shows twice, one over the other: a feed half written reads so too, its
  // older lines forgotten when the count started afresh.)
  bool twice = false;
  for (int i = 1; i < 4; ++i) twice = twice || now[i] == now[i - 1];
  if (!twice && !now[0].empty() && now[0] == memory_.lines[0] &&
      std::none_of(now.begin() + 1, now.end(), [&](const std::string& line) { return line.empty() || Known(line); })) {
    return 4;
  }
  // The top label only ever gets the game's newest catch: a top line other
  // than the one remembered is new, whatever lines had the same text before.
  int k = !now[0].empty() && now[0] != memory_.lines[0] ? 1 : 0;
  while (k < 4 && (now[k].empty() || !Known(now[k]))) ++k;
  return k;
}

void FeedSettler::Remember(const FeedTexts& lines) {
  // Lines of the feed remembered that the new one does not show either
  // left it at the bottom or lie hidden under labels not yet written (a
  // read made amid the game's writes) and show again once the writes are
  // done; which, the reader cannot tell.
  memory_.hidden.clear();
  for (int j = 0; j < 4; ++j) {
    const std::string& line = memory_.lines[j];
    if (!line.empty() && !Contains(lines, line)) memory_.hidden.push_back(line);
  }
  memory_.earlier.insert(memory_.earlier.begin(), memory_.lines);
  if (memory_.earlier.size() > kEarlierKept) memory_.earlier.pop_back();
  memory_.lines = lines;
}

std::vector<std::string> FeedSettler::Accept(const FeedTexts& lines) {
  const int k = NewLines(lines);
  std::vector<std::string> fresh;
  for (int i = 0; i < 4; ++i) {
    if (!lines[i].empty() && (i < k || Inserted(lines, i))) fresh.push_back(lines[i]);
  }
  Remember(lines);
  return fresh;
}

bool FeedSettler::Inserted(const FeedTexts& lines, int i) const {
  // A line never seen between two lines that stood one over the other in
  // the feed remembered came between them: the catch before the one counted
  // on top, which a read amid the writes never showed (the feed remembered
  // then was taken to stand as the counted line over the lines before).
  if (i < 1 || i > 2 || lines[i].empty() || lines[i - 1].empty() || Known(lines[i])) return false;
  for (int p = 0; p + 1 < 4; ++p) {
    if (memory_.lines[p] == lines[i - 1] && memory_.lines[p + 1] == lines[i + 1]) return true;
  }
  return false;
}

int FeedSettler::MovedOnLines(const FeedTexts& lines) const {
  // The read may have fallen amid the game's writes: a label under the top
  // that still shows what it showed before may not have been written yet.
  // A shift of the remembered feed counts only when every label under the
  // top changed; otherwise the top line and the lines above the first one
  // seen before count.
  int k = NewLines(lines);
  if (k < 3 && std::equal(lines.begin() + k, lines.end(), memory_.lines.begin())) {
    for (int i = 1; i < 4; ++i) {
      if (lines[i] == memory_.lines[i]) k = 1;
    }
  }
  k = std::max(k, 1);
  // Two alike, one over the other: the upper label may not have been
  // written yet and show the line under it a second time.
  for (int i = 1; i <= k && i < 4; ++i) {
    if (lines[i] == lines[i - 1]) k = std::max(1, i - 1);
  }
  return k;
}

std::vector<std::string> FeedSettler::TakeMovedOn(const FeedTexts& lines) {
  // The feed is then taken to stand as the read shows it when that is the
  // remembered feed shifted down, and otherwise as the lines counted over the
  // remembered ones.
  const int k = MovedOnLines(lines);
  const int shift = NewLines(lines);
  FeedTexts now = lines;
  if (k != shift || shift > 2 || !std::equal(lines.begin() + shift, lines.end(), memory_.lines.begin())) {
    std::copy(memory_.lines.begin(), memory_.lines.end() - k, now.begin() + k);
  }
  Remember(now);
  std::vector<std::string> fresh;
  for (int i = 0; i < k; ++i) {
    if (!lines[i].empty()) fresh.push_back(lines[i]);
  }
  return fresh;
}

std::vector<std::string> FeedSettler::Read(RememberedTexts& prev, const Pass& pass, uintptr_t window) {
  if (prev != left_) {
    // The count started afresh: every line shown counts again, and a read
    // made before confirms nothing.
    memory_ = {};
    others_.clear();
    Forget();
  }
  if (window != window_) SwitchTo(window);
  std::vector<std::string> fresh;
  const FeedRead first = pass();
  if (first.lines == memory_.lines || first.lines[0].empty()) {
    // Nothing new; or no feed (blank while the game fills it anew): its lines
    // are no catches, and the feed that comes back is compared with the
    // lines remembered before.
    Forget();
  } else if (const std::optional<FeedRead> second = SecondPass(first, pass); !second) {
    // The game is writing: read again shortly.
    confirming_ = true;
  } else if (second->lines[0].empty()) {
    Forget();
  } else if (!pending_ || pending_->lines != second->lines) {
    if (pending_ && pending_->movedOn[0] != memory_.lines[0] &&
        second->lines[0] != pending_->movedOn[0]) {
      // The top line the earlier reads found moved on before a read could
      // confirm it: that was a catch of its own (only the game's newest
      // catch is ever written to the top label).
      fresh = TakeMovedOn(pending_->movedOn);
    }
    // Of the reads with this top line, the first that shows most lines as
    // new is kept for the top line moving on (a later one may be the next
    // catch's writing begun).
    FeedTexts movedOn = second->lines;
    if (pending_ && pending_->movedOn[0] == second->lines[0] &&
        MovedOnLines(pending_->movedOn) >= MovedOnLines(second->lines)) {
      movedOn = pending_->movedOn;
    }
    pending_ = Pending{second->lines, second->at.endedMicros, movedOn};
    confirming_ = true;
  } else if (second->at.endedMicros - pending_->atMicros <
             SettleMicros(memory_.lines, second->lines, kSettleMicros)) {
    confirming_ = true;
  } else {
    fresh = Accept(second->lines);
    Forget();
  }
  // Assigned in place: the unchanged tick makes no new strings.
  for (int k = 0; k < 3; ++k) prev[k] = memory_.lines[k];
  // With nothing remembered (the count just started afresh), a read waiting
  // for its confirmation still lets an outside clear show.
  if (prev[0].empty() && pending_) prev[0] = pending_->lines[0];
  left_ = prev;
  return fresh;
}

}  // namespace zandor
