#pragma once

// The fixtures of the end-to-end tests: a fresh folder with the program per
// case, and the simulated game beside the program.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tapline/HookMessages.h"
#include "tests/support/Harness.h"
#include "tests/support/SimGame.h"

namespace zandor::e2e {

class ZandorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BuiltZandor().empty()) GTEST_SKIP() << "this build has no Zandor.exe";
    folder_ = std::make_unique<AppFolder>();
  }

  const AppFolder& folder() const { return *folder_; }

 private:
  std::unique_ptr<AppFolder> folder_;
};

template <typename Param>
class ZandorTestWithParam : public ZandorTest, public ::testing::WithParamInterface<Param> {};

// The simulated game and Zandor of the case's folder, each started when the
// case says so.
class GameAndZandorTest : public ZandorTest {
 protected:
  // Starts the game with a window title and further options (each after a
  // blank); a game that runs already is closed first.
  void StartGame(const std::wstring& title, const std::wstring& options = GameArgsOfTheRun()) {
    game_.reset();
    game_ = std::make_unique<SimGame>(L"--title \"" + title + L"\"" + options);
  }
  // `args`: Zandor.exe's start options (app/StartOptions.h).
  void StartZandor(const std::wstring& args = L"") {
    app_ = std::make_unique<Zandor>(folder(), Zandor::Start::kReady, args);
  }

  SimGame& game() const { return *game_; }
  Zandor& app() const { return *app_; }

  // WM_USER + 1, posted as the input-hook library posts it.
  void Notify(WPARAM code, LPARAM value) const {
    PostMessageW(app_->Main(), tapline::kHookNotify, code, value);
  }

  // Waits until the game's click target has counted `want`.
  testing::AssertionResult ClicksAre(const std::string& want) const {
    std::string now;
    if (WaitFor([&] { return (now = game_->ClickTargetText()) == want; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the game counted \"" << now << "\"";
  }

 private:
  // In this order, so that the program closes before the game.
  std::unique_ptr<SimGame> game_;
  std::unique_ptr<Zandor> app_;
};

}  // namespace zandor::e2e
