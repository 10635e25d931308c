#pragma once

// The catch feed at the top of the game's window: two identical panels of
// four lines each, one above the other, and the feed that writes them.

#include <windows.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "simgame/ChildWindow.h"
#include "simgame/SimGameOptions.h"
#include "win/UniqueHandle.h"

namespace simgame {

// 96-DPI pixels: a panel spans the client area's width.
inline constexpr int kFeedPanelHeight = 100;
inline constexpr COLORREF kPanelColor = RGB(20, 36, 52);
// The shortest time between two changes of the feed (see Feed).
inline constexpr std::chrono::milliseconds kSwapGap{20};

// One picture of the catch feed: four one-line statics, the newest line on top.
class FeedPanel final : public ChildWindow {
 public:
  static void Register();

  // Clipped by its sibling, so that the panel underneath paints nothing.
  void Create(HWND parent, int width, UINT dpi, int id);

  void Write(const std::array<std::wstring, 4>& texts);
  void WriteLine(int i, const std::wstring& text);

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  std::array<HWND, 4> lines_{};
  zandor::win::UniqueFont font_;
};

// The catch feed, double-buffered. A reader (Zandor's tick) finds the panel
// at (1, 1), the uppermost of two identical ones, and then reads its four
// lines one by one; changing those lines one by one would let it read half a
// change. So each change is written into the panel underneath, which then
// goes on top in one step. The panel now underneath catches up at the next
// change, not at once: a reader that found it just before the swap may still
// be reading it, and changes come at least kSwapGap apart.
class Feed {
 public:
  // With stepwise writing the feed changes as a real game's does: the four
  // lines of the front panel are written one after another, `gapMs` apart,
  // so a reader can see a feed half old, half new.
  void Create(HWND parent, int width, UINT dpi, StepwiseOrder stepwise, int gapMs);

  // Each line enters at the top and pushes the others down, oldest line first.
  void Push(const std::vector<std::wstring>& lines);
  void Set(std::array<std::wstring, 4> texts);
  // All four lines empty, as written stepwise or in one step, until Show
  // writes the lines back (or the next change does).
  void Blank();
  void Show();

  // Both panels to another place of the window, or back to the top.
  void MoveTo(int top);

 private:
  void Write(const std::array<std::wstring, 4>& texts);
  void WriteStepwise(const std::array<std::wstring, 4>& texts);

  std::array<FeedPanel, 2> panels_;
  int front_ = 0;
  StepwiseOrder stepwise_ = StepwiseOrder::kNone;
  int gapMs_ = 0;
  std::array<std::wstring, 4> texts_;
  std::chrono::steady_clock::time_point lastSwap_;
};

}  // namespace simgame
