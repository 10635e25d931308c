#include "tests/support/Input.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "tests/support/Harness.h"

namespace zandor::e2e {
namespace {

void SendMouse(DWORD flags, int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
  Sleep(20);  // a hand's pace, so that each step is seen on its own
}

bool AllAre(const std::vector<WORD>& keys, bool down) {
  return std::all_of(keys.begin(), keys.end(),
                     [&](WORD key) { return ((GetAsyncKeyState(key) & 0x8000) != 0) == down; });
}

}  // namespace

void SendKey(WORD key, WORD unicode, bool up, Pace pace) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = unicode;
  input.ki.dwFlags = (unicode ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
  SendInput(1, &input, sizeof input);
  if (pace == Pace::kHand) Sleep(20);
}

void PressKeys(std::initializer_list<WORD> keys) {
  for (WORD key : keys) SendKey(key, 0, false);
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) SendKey(*key, 0, true);
}

void TypeText(std::string_view utf8) {
  for (wchar_t c : FromUtf8(utf8)) {
    SendKey(0, c, false);
    SendKey(0, c, true);
  }
}

void ClickAt(POINT at, bool rightButton) {
  SendMouse(0, at.x, at.y);
  SendMouse(rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, at.x, at.y);
  SendMouse(rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, at.x, at.y);
}

void Drag(POINT from, POINT to, bool pressed) {
  constexpr int kSteps = 10;
  SendMouse(0, from.x, from.y);
  if (pressed) SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
  for (int i = 1; i <= kSteps; ++i) {
    SendMouse(0, from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
  }
  if (pressed) SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
}

HeldKeys::HeldKeys(std::vector<WORD> keys) : keys_(std::move(keys)) {
  for (WORD key : keys_) SendKey(key, 0, false);
  if (!WaitFor([&] { return AllAre(keys_, true); })) Fail("the held keys never came down");
}

void HeldKeys::LetGo(const std::vector<WORD>& keys) {
  for (WORD key : keys) SendKey(key, 0, true);
  (void)WaitFor([&] { return AllAre(keys, false); });
}

// --- xdotool ---------------------------------------------------------------------

namespace {

// xdotool with `args`; its output goes into `out` when given.
void Xdotool(const std::wstring& args, HANDLE out) {
  std::wstring commandLine = std::wstring(kXdotool) + L" " + args;
  STARTUPINFOW startup{sizeof startup};
  if (out) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, out != nullptr, 0, nullptr, nullptr,
                      &startup, &info)) {
    Fail("cannot start xdotool, error " + std::to_string(GetLastError()));
  }
  // For a Unix program Wine hands back whatever its stack held where the
  // handles and IDs go: only handles that are the new process's are closed,
  // lest a handle of the test's own goes.
  if (info.dwProcessId && GetProcessId(info.hProcess) == info.dwProcessId) CloseHandle(info.hProcess);
  if (info.dwThreadId && GetThreadId(info.hThread) == info.dwThreadId) CloseHandle(info.hThread);
}

// Runs xdotool with a command that prints one line, and returns the line;
// empty when none came. Its output goes into a file: Wine hands a Unix
// program a file as its output, not a pipe.
std::string RunXdotool(const std::wstring& args) {
  wchar_t temp[MAX_PATH + 1] = {};
  wchar_t path[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  if (!GetTempFileNameW(temp, L"xdo", 0, path)) Fail("cannot make a file for xdotool's output");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE created =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (created == INVALID_HANDLE_VALUE) Fail("cannot make a file for xdotool's output");
  win::UniqueKernelHandle file(created);
  try {
    Xdotool(args, file.get());
  } catch (...) {
    file.reset();
    DeleteFileW(path);
    throw;
  }
  file.reset();
  // xdotool writes the line as it ends, and Wine gives no handle to wait on.
  std::string out;
  (void)WaitFor([&] { return (out = ReadBytes(path).value_or("")).ends_with('\n'); }, 5s);
  DeleteFileW(path);
  return out;
}

}  // namespace

void StartXdotool(const std::wstring& args) { Xdotool(args, nullptr); }

std::wstring PointerTo(POINT at) {
  return L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y);
}

HWND XInputFocus() {
  // The X window of a top-level window is a property that Wine's X11 driver sets.
  struct Search {
    HANDLE xWindow;
    HWND found = nullptr;
  } search{reinterpret_cast<HANDLE>(std::strtoull(RunXdotool(L"getwindowfocus -f").c_str(), nullptr, 10))};
  if (!search.xWindow) return nullptr;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        if (GetPropW(window, L"__wine_x11_whole_window") != search.xWindow) return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace zandor::e2e
