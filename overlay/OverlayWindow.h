#pragma once

// The results overlay: a small borderless window on top of the game with the
// ranking mode, the fish name, the user's own result and places 1 to 3.

#include <windows.h>

#include "count/Count.h"
#include "settings/Settings.h"
#include "win/Form.h"
#include "win/UniqueHandle.h"

namespace zandor {

class WholeTableWindow;

// Sent by the overlay to its owner, the main window, when the user hides it
// (its menu, Alt+F4): the statistics go off.
inline constexpr UINT kWmOverlayHidden = WM_APP + 1;

class OverlayWindow : public win::Form {
 public:
  // Shows `count` and asks it to act; "Вся таблица" opens `table`. Placed
  // where `settings` says.
  OverlayWindow(Count& count, WholeTableWindow& table, const Settings& settings);
  void Create(HWND owner) {
    owner_ = owner;
    Form::Create(owner);
  }

  // Visible and at the top of the window order, without taking the focus
  // from the game.
  void Show();
  void Hide();

  // While the statistics are shown: the overlay is up while the player looks
  // at the game (`game`, possibly null), at the overlay itself, or at our
  // main window, the whole table or a dialog of the latter; hidden otherwise.
  void FollowForeground(HWND game);

 private:
  friend class CountViewOf<OverlayWindow>;
  // Empty labels: nothing counted yet.
  void CountBegan();
  // Places 1 to 3 and the user's own result from the catch table.
  void CountChanged(const CatchTable& table);

  void Loaded() override;
  void FormCreate() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code) override;

  void OnModeChanged();
  void OnFishNameChanged();
  void OnClearClicked();
  void OnHideClicked();
  void OnCopyClicked();
  void OnWholeTableClicked();
  LRESULT WMNCHitTest(LPARAM lParam);
  void OpenPopupMenu(POINT at);

  Count& count_;
  WholeTableWindow& table_;
  const Settings& settings_;
  HWND owner_ = nullptr;  // the main window
  CountViewOf<OverlayWindow> view_{*this};
  win::UniqueMenu menu_;
};

}  // namespace zandor
