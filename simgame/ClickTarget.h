#pragma once

// The water below the feed: the child of control ID kClickTargetId that
// counts and marks the clicks it receives (see SimGameProtocol.h).

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "simgame/ChildWindow.h"
#include "win/UniqueHandle.h"

namespace simgame {

// Counts clicks (a left button down and up at one point) and marks them;
// counts the middle button's messages apart, on a label of its own.
class ClickTarget final : public ChildWindow {
 public:
  static void Register();

  // `rect` in the parent's client pixels.
  void Create(HWND parent, const RECT& rect, UINT dpi);

  // Forgets the clicks and middle button messages received so far.
  void Clear();

 private:
  void Update();
  void UpdateMiddle();
  void Paint();
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  using UniquePen = zandor::win::UniqueHandle<HPEN, zandor::win::GdiTraits<HPEN>>;

  struct Click {
    POINT at;
    WPARAM flags;  // of the down and up messages together
  };
  std::vector<Click> clicks_;
  std::optional<Click> down_;
  int middleMessages_ = 0;
  HWND middleLabel_ = nullptr;
  std::wstring text_;
  zandor::win::UniqueFont font_;
  UniquePen pen_;
};

}  // namespace simgame
