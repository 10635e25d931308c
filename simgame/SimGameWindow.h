#pragma once

// The simulated game's main window: laid out like the real game's, with the
// four-line catch feed at the top and the click target below it. It does the
// commands of SimGameProtocol.h and plays the lines of its own catch source.

#include <windows.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simgame/CatchFeed.h"
#include "simgame/ClickTarget.h"
#include "simgame/FeedPanel.h"
#include "simgame/SimGameOptions.h"
#include "win/Form.h"

namespace simgame {

// The form's design, a base of the window so that it is there before the
// form that refers to it: the caption is the --title option.
struct GameDesign {
  explicit GameDesign(const std::wstring& caption);
  GameDesign(const GameDesign&) = delete;
  GameDesign& operator=(const GameDesign&) = delete;

  std::wstring title;
  zandor::win::FormSpec design;
};

class SimGameWindow final : private GameDesign, public zandor::win::Form {
 public:
  // `dpi`: the DPI it lays itself out for, 96-DPI pixels scaled by it.
  SimGameWindow(const Options& options, UINT dpi);
  ~SimGameWindow() override;

  // The window classes of its children; once, before the first Create.
  static void RegisterClasses();
  void Create() { Form::Create(nullptr); }

  // Small plain windows cascading over the game, shown on top of it without
  // taking the focus, so the game sits behind many others.
  void OpenDecoys(int count);

  // Lines of its own, until the source runs dry; paused, from the first resume.
  void StartFeed(std::unique_ptr<CatchSource> source, bool paused);

 private:
  void FormCreate() override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  LRESULT OnCopyData(const COPYDATASTRUCT& data);
  void ShowOtherScreen(bool withPanel);
  void ShowFeed();
  void Log(const std::vector<std::wstring>& lines);
  void ScheduleNext();
  void OnFeedTimer();

  Options options_;
  // The screen's DPI with --scaled, 96 otherwise; not the form's Scale, which
  // follows the DPI reported for the window, and Wine reports the screen's
  // even for a window of a program that is not DPI-aware.
  UINT dpi_;
  Feed feed_;
  ClickTarget target_;
  HWND otherScreen_ = nullptr;
  std::ofstream log_;
  std::unique_ptr<CatchSource> source_;
  std::optional<FeedLine> pending_;
  std::chrono::steady_clock::time_point due_;  // of the pending line
  bool paused_ = false;
};

}  // namespace simgame
