#pragma once

// The main window: the nickname, the statistics switch, and the handlers of
// the timer, the hook library's notifications and the hot key.

#include <windows.h>

#include "screenshot/SaveDialog.h"
#include "win/Form.h"

namespace zandor {

class WholeTableWindow;
class OverlayWindow;

class MainWindow : public win::Form {
 public:
  MainWindow();
  void Create() { Form::Create(nullptr); }

  // Switches the statistics on or off: the overlay, the feed timer and the button's
  // caption follow StatsShown.
  void ShowStats(bool shown);

 private:
  void Loaded() override;
  void FormCreate() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code) override;

  void FormClose();
  void SaveSettings();
  void EndSession();
  void OnNickChanged();
  void OnStatsButtonClicked();
  void OnFeedTick();
  void OnFeedConfirmTick();
  void WMHookNotify(WPARAM wParam, LPARAM lParam);
  void WMHotKey(WPARAM wParam);
  void WMJournalState(WPARAM state, LPARAM lines);
  void FinishJournal();
  void SetFeedTimerEnabled(bool enabled);

  TSaveDialog saveDialog_;
  bool closing_ = false;
};

// Start-up: the main window first, then the windows it owns: the whole
// table, then the overlay, whose creation needs the catch table that the main
// window's creation makes. All stay hidden; the caller shows the main window.
void CreateForms(MainWindow& mainForm, WholeTableWindow& tablica, OverlayWindow& ulov);

// The main window; set by CreateForms.
extern MainWindow* frmZandorMain;

inline constexpr wchar_t kShowStatsCaption[] = L"Показать статистику";
inline constexpr wchar_t kHideStatsCaption[] = L"Спрятать статистику";

}  // namespace zandor
