#pragma once

// The main window and the program's shared state.

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "feed/FeedChange.h"
#include "screenshot/SaveDialog.h"
#include "win/Form.h"

namespace zandor {

class TFish;
class TFrmUlov;

class TfrmZandorMain : public win::Form {
 public:
  TfrmZandorMain();
  void Create() { Form::Create(nullptr); }

  // Timer1 runs exactly while statistics are shown.
  void SetTimer1Enabled(bool enabled);
  void SetBtShowLogCaption(const wchar_t* caption);

 private:
  void Loaded() override;
  void FormCreate() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code) override;

  void FormClose();
  void EdVashNickChange();
  void BtShowLogClick();
  void Timer1Timer();
  void FeedConfirmTimer();
  void WMHookNotify(WPARAM wParam, LPARAM lParam);
  void WMHotKey(WPARAM wParam);

  TSaveDialog SaveDialog1;
};

// Start-up: the main window first, then the overlay it owns, whose creation
// needs the catch table that the main window's creation makes. Both stay
// hidden; the caller shows the main window.
void CreateForms(TfrmZandorMain& mainForm, TFrmUlov& ulov);

// Shared state, one of each for the life of the process.
extern TfrmZandorMain* frmZandorMain;
extern TFrmUlov* FrmUlov;
extern std::string Nick;  // code page 1251, kept equal to EdVashNick's text
extern std::unique_ptr<TFish> FishTable;
extern bool StatsShown;
extern HWND GameWnd;
extern std::array<HWND, 4> FeedLineWnds;
extern FeedTexts FeedLines;
extern RememberedTexts PrevLines;
extern HWND ClickPanelWnd;
extern bool ScreenshotBusy;

inline constexpr wchar_t kShowStatsCaption[] = L"Показать статистику";
inline constexpr wchar_t kHideStatsCaption[] = L"Спрятать статистику";

}  // namespace zandor
