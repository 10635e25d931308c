#pragma once

// The results overlay: a small borderless window on top of the game with the
// ranking mode, the fish name, the user's own result and places 1 to 3.

#include <windows.h>

#include "win/Form.h"
#include "win/UniqueHandle.h"

namespace zandor {

class CatchTable;

// Sent by the overlay to its owner, the main window, when the user hides it
// (its menu, Alt+F4): the statistics go off.
inline constexpr UINT kWmOverlayHidden = WM_APP + 1;

class OverlayWindow : public win::Form {
 public:
  OverlayWindow();
  void Create(HWND owner) { Form::Create(owner); }

  // Visible and at the top of the window order, without taking the focus
  // from the game.
  void Show();
  void Hide();

  // Writes places 1 to 3 and the user's own result from the catch table.
  void ShowResults(const CatchTable& table);

 private:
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
  // The mode and fish of the controls into the catch table, which empties.
  void ApplyMode();
  // The count begins again: the table, the labels and the top line.
  void ClearCount();
  LRESULT WMNCHitTest(LPARAM lParam);
  void OpenPopupMenu(POINT at);

  win::UniqueMenu menu_;
};

// The overlay; set by CreateForms.
extern OverlayWindow* FrmUlov;

}  // namespace zandor
