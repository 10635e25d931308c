#pragma once

// The fixture of the end-to-end tests: a fresh folder with the program per case.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/e2e/Harness.h"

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

// Screen coordinates of a window's top-left corner, printable by GoogleTest.
inline std::pair<long, long> TopLeft(HWND window) {
  const RECT rect = Rect(window);
  return {rect.left, rect.top};
}

// Moves a window as a drag by the user would.
inline void MoveTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zandor::e2e
