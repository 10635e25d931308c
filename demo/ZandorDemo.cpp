// Drives a running Zandor beside the simulated game, for the run command on a
// machine without a display: switches the statistics on, as a player would
// with a click on the main window, which so stays in front with the overlay,
// records and replays three click points in the game, saves a Win+Up
// screenshot of it, and prints the
// overlay's texts each time they change.
//
//   ZandorDemo.exe [SECONDS] [--picture FILE]   (default 20 s)
//     with --picture: at the end it writes the overlay's screen rectangle
//     ("LEFT TOP WIDTH HEIGHT", nothing when it is hidden) to FILE.overlay,
//     then FILE.ready, and holds everything as it is until FILE (the run
//     command's picture of the screen) exists; the run command looks for the
//     overlay in the picture there
//   ZandorDemo.exe --wait-game   returns once the game's window is there
//   ZandorDemo.exe --close       closes Zandor and the game

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"
#include "table/WholeTableIds.h"
#include "simgame/SimGameProtocol.h"
#include "win/WinText.h"

namespace {

using namespace zandor;

HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND w = FindWindowW(className, nullptr)) return w;
    if (GetTickCount() - start > timeoutMs) return nullptr;
    Sleep(50);
  }
}

void Print(const std::string& utf8) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

std::string OverlayTexts(HWND overlay) {
  std::string text;
  for (auto [label, value] : {std::pair{ids::kOwnCaption, ids::kOwnResult},
                              {ids::kPlace1Caption, ids::kPlace1Result},
                              {ids::kPlace2Caption, ids::kPlace2Result},
                              {ids::kPlace3Caption, ids::kPlace3Result}}) {
    text += "  " + win::ToUtf8(win::WindowText(GetDlgItem(overlay, label))) + " " +
            win::ToUtf8(win::WindowText(GetDlgItem(overlay, value))) + "\n";
  }
  return text;
}

// The game's click target: the child of its window at client point (1, 110).
HWND ClickTarget(HWND game) {
  const HWND target = ChildWindowFromPoint(game, {1, 110});
  return target == game ? nullptr : target;
}

void HoldKey(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

// Records three click points in the game's water (slot n with number pad key
// n held) and replays them, with the notifications that the input-hook
// library posts for the player's gestures; the game counts and marks the
// clicks that land.
void PlayClickMacros(HWND main, HWND game) {
  const HWND target = ClickTarget(game);
  if (!target) return;
  RECT r{};
  GetWindowRect(target, &r);
  const POINT points[] = {{160, 250}, {430, 380}, {700, 300}};
  for (int slot = 1; slot <= 3; ++slot) {
    const POINT p = points[slot - 1];
    const WORD key = static_cast<WORD>(VK_NUMPAD0 + slot);
    HoldKey(key, true);
    PostMessageW(main, tapline::kHookNotify, tapline::kRecord, MAKELPARAM(r.left + p.x, r.top + p.y));
    Sleep(300);
    HoldKey(key, false);
  }
  for (int slot = 1; slot <= 3; ++slot) {
    PostMessageW(main, tapline::kHookNotify, tapline::kReplay, slot);
    Sleep(300);
  }
  Print("Click points recorded and replayed: " + win::ToUtf8(win::WindowText(target)) + "\n");
}

// Win+Up with the game in front, as the system delivers it to Zandor, and the
// save dialog answered with a file name in the current folder's build\run.
void SaveWinUpShot(HWND main, HWND game) {
  // Without a window manager X gives the keyboard to the window under the
  // pointer, and Wine makes the desktop the foreground when that is none.
  RECT r{};
  GetWindowRect(game, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int i = 0; i < 20 && GetForegroundWindow() != game; ++i) {
    SetForegroundWindow(game);
    Sleep(100);
  }
  PostMessageW(main, WM_HOTKEY, ids::kScreenshotHotKeyId, MAKELPARAM(MOD_WIN, VK_UP));
  constexpr int kFileNameBox = 0x047C;  // of the common save dialog
  DWORD zandor = 0;
  GetWindowThreadProcessId(main, &zandor);
  HWND dialog = nullptr;
  for (int i = 0; i < 100 && !dialog; ++i, Sleep(100)) {
    for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      if (owner == zandor && GetDlgItem(w, kFileNameBox) && IsWindowVisible(w)) dialog = w;
    }
  }
  // The name box is a combo box with an edit box somewhere inside it.
  HWND edit = nullptr;
  if (dialog) {
    EnumChildWindows(
        GetDlgItem(dialog, kFileNameBox),
        [](HWND child, LPARAM found) {
          wchar_t name[16] = {};
          GetClassNameW(child, name, 16);
          if (lstrcmpiW(name, L"Edit") != 0) return TRUE;
          *reinterpret_cast<HWND*>(found) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
  }
  if (!edit) {
    Print("Win+Up: no save dialog\n");
    return;
  }
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"\\build\\run\\zandor-winup.jpg";
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  for (int i = 0; i < 100 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  Print(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES
            ? "Win+Up: the game's window saved as build/run/zandor-winup.jpg\n"
            : "Win+Up: nothing saved\n");
}

// "Вся таблица" from the overlay's menu, beside the game; Zandor's main
// window in front again, as after the screenshot.
void OpenWholeTable(HWND main, HWND overlay, HWND game) {
  SendMessageW(overlay, WM_COMMAND, ids::kMenuWholeTable, 0);
  const HWND table = WaitForWindow(ids::kWholeTableClass, 5000);
  if (!table) {
    Print("Вся таблица: no window\n");
    return;
  }
  RECT r{};
  GetWindowRect(game, &r);
  SetWindowPos(table, nullptr, r.right + 8, r.top, 470, 440, SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < 20 && GetForegroundWindow() != main; ++i) {
    SetForegroundWindow(main);
    Sleep(100);
  }
  Print("Вся таблица: open beside the game\n");
}

// Where the overlay is on the screen, for the run command to find it in its
// picture: a visible window says nothing of what the screen shows.
void WriteOverlayPlace(HWND overlay, const std::wstring& picture) {
  std::string place;
  RECT r{};
  if (IsWindowVisible(overlay) && GetWindowRect(overlay, &r)) {
    place = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
            " " + std::to_string(r.bottom - r.top) + "\n";
  }
  const HANDLE file =
      CreateFileW((picture + L".overlay").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, place.data(), static_cast<DWORD>(place.size()), &written, nullptr);
  CloseHandle(file);
}

// The picture is taken while the windows are as the texts above describe
// them, the game still in front: not after this program has ended.
void HoldForThePicture(HWND overlay, const std::wstring& picture) {
  WriteOverlayPlace(overlay, picture);
  const std::wstring ready = picture + L".ready";
  const HANDLE file = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  for (int i = 0; i < 300 && GetFileAttributesW(picture.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  DeleteFileW(ready.c_str());
}

}  // namespace

int CloseAll() {
  if (HWND main = FindWindowW(ids::kMainClass, nullptr)) PostMessageW(main, WM_CLOSE, 0, 0);
  if (HWND game = FindWindowW(simgame::kGameClass, nullptr)) {
    COPYDATASTRUCT close{simgame::kClose, 0, nullptr};
    SendMessageW(game, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&close));
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--close") return CloseAll();
  if (argc > 1 && std::string(argv[1]) == "--wait-game") {
    return WaitForWindow(simgame::kGameClass, 30000) ? 0 : 1;
  }
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::wstring picture =
      argc > 3 && std::string(argv[2]) == "--picture" ? win::FromUtf8(argv[3]) : std::wstring();
  const HWND main = WaitForWindow(ids::kMainClass, 15000);
  const HWND overlay = WaitForWindow(ids::kOverlayClass, 15000);
  if (!main || !overlay) {
    Print("ZandorDemo: Zandor did not start\n");
    return 1;
  }

  SendMessageW(GetDlgItem(main, ids::kStatsButton), BM_CLICK, 0, 0);
  Print("Statistics on: " + win::ToUtf8(win::WindowText(GetDlgItem(main, ids::kStatsButton))) + "\n");

  if (HWND game = FindWindowW(simgame::kGameClass, nullptr)) {
    PlayClickMacros(main, game);
    SaveWinUpShot(main, game);
    OpenWholeTable(main, overlay, game);
  }

  std::string last;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
    const std::string now = OverlayTexts(overlay);
    if (now != last) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "[%5.1f s]\n", (GetTickCount() - start) / 1000.0);
      Print(stamp + now);
      last = now;
    }
    Sleep(100);
  }
  if (!IsWindowVisible(overlay)) Print("The overlay is hidden.\n");
  if (!picture.empty()) HoldForThePicture(overlay, picture);
  return 0;
}
