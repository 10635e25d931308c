// The simulated fishing game: the program around its window (SimGameWindow.h).
// Tests drive it with WM_COPYDATA (SimGameProtocol.h) and read it the way
// Zandor does.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "simgame/CatchFeed.h"
#include "simgame/SimGameWindow.h"
#include "simgame/SimGameOptions.h"
#include "win/ErrorBox.h"
#include "win/WinText.h"

namespace simgame {
namespace {

using zandor::win::FromUtf8;
using zandor::win::ToUtf8;

// To the console or redirected output the program was started from; started
// from Explorer it has neither, and a message box says it.
void Tell(const std::wstring& text, bool error) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  bool own = false;
  if ((!out || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      0, nullptr);
    own = true;
  }
  if (!out || out == INVALID_HANDLE_VALUE) {
    MessageBoxW(nullptr, text.c_str(), L"SimGame", error ? MB_ICONERROR : MB_ICONINFORMATION);
    return;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string utf8 = ToUtf8(text);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
  if (own) CloseHandle(out);
}

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + std::min(count, 1), argv + count);
  LocalFree(argv);
  return args;
}

std::unique_ptr<CatchSource> MakeSource(const Options& options) {
  switch (options.feed) {
    case FeedMode::kRandom:
      return std::make_unique<RandomCatches>(options.seed.value_or(std::random_device{}()),
                                             options.intervalMs);
    case FeedMode::kScript: {
      std::ifstream file(options.scriptPath.c_str(), std::ios::binary);
      if (!file) throw std::runtime_error("cannot read the script " + ToUtf8(options.scriptPath));
      const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      std::vector<FeedLine> lines = ParseScript(bytes);
      if (options.intervalMs) {
        for (FeedLine& line : lines) line.delayMs = *options.intervalMs;
      }
      return std::make_unique<ScriptedCatches>(std::move(lines));
    }
    case FeedMode::kQuiet:
      break;
  }
  return nullptr;
}

int Run(int show) {
  Options options;
  std::wstring error;
  if (!ParseOptions(Arguments(), options, error)) {
    Tell(L"SimGame: " + error + L"\n\n" + kUsage, true);
    return 2;
  }
  if (options.help) {
    Tell(kUsage, false);
    return 0;
  }
  std::unique_ptr<CatchSource> source;
  try {
    source = MakeSource(options);
  } catch (const std::exception& e) {
    Tell(L"SimGame: " + FromUtf8(e.what()) + L"\n", true);
    return 2;
  }

  // The layout is in 96-DPI pixels, scaled by this.
  UINT dpi = 96;
  if (options.scaled) {
    // A game that scales itself: system-aware, laid out for the screen's DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    dpi = GetDpiForSystem();
  }
  SimGameWindow::RegisterClasses();
  SimGameWindow game(options, dpi);
  game.Create();
  ShowWindow(game.Handle(), show);
  UpdateWindow(game.Handle());
  game.OpenDecoys(options.decoys);
  game.StartFeed(std::move(source), options.paused);

  // Not zandor::win::RunMessageLoop: that hands the window's messages to
  // IsDialogMessageW, which would take Tab, the arrows, Enter and Esc for
  // itself and leave keys untranslated, where a game gets them as they come.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace simgame

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  try {
    return simgame::Run(show);
  } catch (const std::exception& e) {
    zandor::win::ShowErrorBox(nullptr, e);
    return 1;
  }
}
