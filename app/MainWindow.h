#pragma once

// The main window: the nickname, the statistics switch, and the handlers of
// the timer, the hook library's notifications and the hot key.

#include <windows.h>

#include "count/Count.h"
#include "feed/FeedWatcher.h"
#include "macros/ClickMacros.h"
#include "screenshot/SaveDialog.h"
#include "settings/Settings.h"
#include "win/Form.h"
#include "win/Timer.h"

namespace zandor {

class WholeTableWindow;
class OverlayWindow;

// What one run of the program holds, made in main and handed by reference
// to what needs it: the count (the catch table, its mode and fish, the
// nickname, the statistics switch) and the feed's state.
struct Session {
  Settings settings = Settings::Read();
  Count count;
  FeedWatcher feed{count};
};

class MainWindow : public win::Form {
 public:
  MainWindow(Session& session, OverlayWindow& overlay, WholeTableWindow& table);
  void Create() { Form::Create(nullptr); }

  // Switches the statistics on or off: the overlay, the feed's timer and the
  // button's caption follow.
  void ShowStats(bool shown);

  // What the feed's timer does: the overlay follows the foreground, the feed
  // is read. True when a confirming read is due.
  bool FeedTick();
  bool FeedConfirmTick();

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
  void OnFeedTimer();
  void OnFeedConfirmTimer();
  void WMHotKey(WPARAM wParam);
  void WMJournalState(WPARAM state, LPARAM lines);
  void FinishJournal();
  void SetFeedTimerEnabled(bool enabled);

  Session& session_;
  Count& count_;
  OverlayWindow& overlay_;
  WholeTableWindow& table_;
  TSaveDialog saveDialog_;
  bool screenshotBusy_ = false;  // a replay waits a capture out
  ClickMacros macros_{*this, screenshotBusy_};
  win::Timer feedTimer_{*this, this, [](void* w) { static_cast<MainWindow*>(w)->OnFeedTimer(); }};
  win::Timer feedConfirmTimer_{*this, this,
                               [](void* w) { static_cast<MainWindow*>(w)->OnFeedConfirmTimer(); }};
  bool closing_ = false;
};

// Start-up: the main window first, then the windows it owns: the whole
// table, then the overlay, whose creation needs the catch table that the main
// window's creation makes. All stay hidden; the caller shows the main window.
void CreateForms(MainWindow& main, WholeTableWindow& table, OverlayWindow& overlay);

inline constexpr wchar_t kShowStatsCaption[] = L"Показать статистику";
inline constexpr wchar_t kHideStatsCaption[] = L"Спрятать статистику";

}  // namespace zandor
