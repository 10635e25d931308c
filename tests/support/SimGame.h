#pragma once

// Drives the simulated game for the feed tests: starts SimGame.exe, finds its
// window and sends it the WM_COPYDATA commands of its protocol.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Harness.h"

namespace zandor::e2e {

// Options of the simulated game for a whole run, from ZANDOR_E2E_GAME_ARGS
// (with a leading blank): "--scaled" makes every case that uses it play
// against a game that scales itself for the screen's DPI.
std::wstring GameArgsOfTheRun();

class SimGame {
 public:
  // `args`: SimGame's command line after the program name. Waits for its window.
  explicit SimGame(const std::wstring& args = L"");
  ~SimGame();  // closes the game, ends it if it does not go
  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  HWND Window() const { return window_; }
  const Process& process() const { return process_; }

  // Each returns whether the game did the command.
  bool PushLine(std::string_view utf8);
  bool SetLines(const std::vector<std::string>& utf8Lines);  // top line first
  bool Minimize();
  bool Restore();
  bool Close();
  bool ClearClicks();
  bool Pause();
  bool Resume();
  // Another screen of the game: the feed moves out of its place; `withPanel`
  // puts an empty panel of that screen where the feed was.
  bool FeedAway(bool withPanel);
  bool FeedBack();
  bool Mark(std::string_view utf8);  // a "#" line in the --log file
  // The four lines empty for `time`, then back as they were.
  bool Blank(std::chrono::milliseconds time);

  // "Щелчки: N x,y ..." of the click target.
  std::string ClickTargetText() const;
  HWND ClickTarget() const;
  // "Средняя кнопка: N", the middle button messages the click target received.
  std::string MiddleButtonText() const;

 private:
  bool Send(uintptr_t command, std::string_view data = {}) const;

  Process process_;
  HWND window_ = nullptr;
};

}  // namespace zandor::e2e
