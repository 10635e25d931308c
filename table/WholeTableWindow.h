#pragma once

// "Вся таблица": every entry of the catch table in rank order, in a
// resizable window of its own beside the overlay's top three. It follows the
// table while it is open; Ctrl+C copies the selected rows, or all of them.
// Its menu "Журнал" shows a past count of the match journal instead, read-only
// (Ctrl+O), and the live table again (F5).

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "count/Count.h"
#include "settings/Settings.h"
#include "stats/CatchTable.h"
#include "win/Form.h"

namespace zandor {

class WholeTableWindow : public win::Form {
 public:
  // Follows `count` while it shows the live table; placed where `settings`
  // say.
  WholeTableWindow(Count& count, const Settings& settings);
  void Create(HWND owner) { Form::Create(owner); }

  // Shows the window in front with the live table as it stands, the list
  // focused.
  void Open();
  // The rows, the own row and the title as the catch table stands now; only
  // what changed is written, so the selection and the scroll stay. Nothing
  // while the window is closed or shows a past count.
  void ShowTable();

  // Opened at least once in this run: its place is worth keeping.
  bool WasOpened() const { return opened_; }
  // The outer frame to restore in screen pixels, for key.ini.
  win::Place Frame() const { return PlaceToStore(); }
  // Whether it is maximised, for key.ini; nothing while it neither is nor
  // was at the start, so key.ini stays as it was for a player who never
  // maximises it.
  std::optional<bool> MaximizedToStore() const;

 private:
  friend class CountViewOf<WholeTableWindow>;
  void CountBegan() { ShowTable(); }
  void CountChanged(const CatchTable&) { ShowTable(); }

  void FormCreate() override;
  void DpiChanged(UINT oldDpi) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int code) override;

  void OnPastCountClicked();
  void OnLiveTableClicked();
  // The table shown: a past count's, or the live one.
  const CatchTable* Shown() const;
  void ShowRows(const CatchTable& table, const std::wstring& title);
  void ClearRows();

  LRESULT ListCustomDraw(NMLVCUSTOMDRAW& draw) const;
  void ListKeyDown(WORD key);
  void CopyRows() const;
  // False when the cell showed the text already.
  bool SetCell(int row, int column, const std::wstring& text);
  void SelectPlayers(const std::vector<std::wstring>& selected, const std::wstring& focused);

  const Count& count_;
  const Settings& settings_;
  CountViewOf<WholeTableWindow> view_{*this};
  using Row = std::array<std::wstring, 4>;
  std::vector<Row> rows_;  // as the list shows them
  int ownRow_ = -1;
  std::optional<CatchTable> past_;  // the past count shown, its nickname the own row's
  bool opened_ = false;
  bool storedMaximized_ = false;
  bool maximizeOnOpen_ = false;
};

}  // namespace zandor
