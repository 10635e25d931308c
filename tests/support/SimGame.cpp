/*
 * Starts the game process for a test and steers it through window messages. The constructor
 * launches it and waits for its window; the commands then all go through Send, which blocks until
 * the game answers or throws when the message is not delivered, while the text readers search the
 * window's children. Destruction asks the window to close and allows the process five seconds to
 * leave before process_ is destroyed.
 */
#include "tests/support/SimGame.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "simgame/SimGameProtocol.h"

namespace zandor::e2e {
namespace {

// Cuts at the last backslash and drops it: C:\out\SimGame.exe gives C:\out.
std::wstring SimGameFolder() {
  const std::wstring exe = BuiltSimGame();
  return exe.substr(0, exe.find_last_of(L'\\'));
}

std::wstring CheckedSimGame() {
  if (BuiltSimGame().empty()) throw std::runtime_error("this build has no SimGame.exe");
  return BuiltSimGame();
}

}  // namespace

// process_ is declared before window_ and so is initialized first, which the wait for the window
// relies on. An empty program path throws before anything starts.
SimGame::SimGame(const std::wstring& args)
    : process_(CheckedSimGame(), args, SimGameFolder()),
      window_(process_.WaitWindow(simgame::kGameClass, true)) {}

SimGame::~SimGame() {
  // Posted rather than sent, so a game that no longer handles messages cannot block the test here.
  if (process_.Running() && IsWindow(window_)) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    (void)process_.WaitExit(5s);
  }
}

bool SimGame::Send(uintptr_t command, std::string_view data) const {
  COPYDATASTRUCT copy{};
  copy.dwData = command;
  copy.cbData = static_cast<DWORD>(data.size());
  copy.lpData = const_cast<char*>(data.data());
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000,
                           &result)) {
    // Not an answer of the game's: say what stood in the way.
    const DWORD error = GetLastError();
    throw std::runtime_error("command " + std::to_string(command) + " did not reach the game: error " +
                             std::to_string(error) + ", window " + (IsWindow(window_) ? "there" : "gone") +
                             (IsWindow(window_) && IsHungAppWindow(window_) ? " and not answering" : "") +
                             ", game " + (process_.Running() ? "running" : "ended"));
  }
  // Only an answer of exactly 1 counts as done. A window that leaves the message to default
  // handling answers 0, which gives false, whereas a failed delivery has already thrown above.
  return result == 1;
}

bool SimGame::PushLine(std::string_view utf8) { return Send(simgame::kPushLine, utf8); }

bool SimGame::SetLines(const std::vector<std::string>& utf8Lines) {
  std::string data;
  for (const std::string& line : utf8Lines) {
    if (!data.empty()) data += '\n';
    data += line;
  }
  return Send(simgame::kSetLines, data);
}

bool SimGame::Minimize() { return Send(simgame::kMinimize); }
bool SimGame::Restore() { return Send(simgame::kRestore); }
bool SimGame::Close() { return Send(simgame::kClose); }
bool SimGame::ClearClicks() { return Send(simgame::kClearClicks); }
bool SimGame::Pause() { return Send(simgame::kPause); }
bool SimGame::Resume() { return Send(simgame::kResume); }
bool SimGame::FeedAway(bool withPanel) { return Send(simgame::kFeedAway, withPanel ? "panel" : ""); }
bool SimGame::FeedBack() { return Send(simgame::kFeedBack); }
bool SimGame::Mark(std::string_view utf8) { return Send(simgame::kMark, utf8); }
// The duration travels as decimal text, so 1500 ms is sent as "1500".
bool SimGame::Blank(std::chrono::milliseconds time) {
  return Send(simgame::kBlank, std::to_string(time.count()));
}

std::string SimGame::ClickTargetText() const { return Text(ClickTarget()); }

std::string SimGame::MiddleButtonText() const {
  const HWND label = GetDlgItem(ClickTarget(), simgame::kMiddleButtonId);
  if (!label) throw std::runtime_error("the game's click target has no middle button label");
  return Text(label);
}

HWND SimGame::ClickTarget() const {
  struct Search {
    HWND found = nullptr;
  } search;
  // The enumeration also visits nested children, which GetDlgItem would not. Returning FALSE stops
  // it at the first match, so success is judged by search.found and not by the call's result.
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM param) -> BOOL {
        if (GetDlgCtrlID(child) != simgame::kClickTargetId) return TRUE;
        reinterpret_cast<Search*>(param)->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) throw std::runtime_error("the game has no click target");
  return search.found;
}

std::wstring GameArgsOfTheRun() {
  const char* args = std::getenv("ZANDOR_E2E_GAME_ARGS");
  return args ? L" " + FromUtf8(args) : L"";
}

}  // namespace zandor::e2e
