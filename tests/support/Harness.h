#pragma once

// What the end-to-end tests need to drive the real Zandor.exe under Wine:
// a fresh folder per case, the program's process, its windows found by class,
// and the few messages a user's actions turn into. Everything that waits polls
// with a timeout; a harness step that cannot be done throws, and GoogleTest
// reports the exception as the test's failure.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kTimeout = 10s;

// Polls `done` every 20 ms until it holds or `timeout` passes.
[[nodiscard]] bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kTimeout);

// A harness step that cannot be done: throws what went wrong.
[[noreturn]] void Fail(const std::string& what);

// The tests' texts are UTF-8, the windows' UTF-16.
using win::FromUtf8;
using win::ToUtf8;
// The bytes that key.ini holds for a UTF-8 text (the Windows Cyrillic code
// page). The program's own conversion starts from UTF-16; the tests write
// their texts as UTF-8 literals.
inline std::string Cp1251(std::string_view utf8) { return win::ToCp1251(FromUtf8(utf8)); }

// key.ini as Wine's profile functions write it from nothing, in the program's
// section order; `nick` is the raw value (CP1251 bytes).
std::string KeyIni(int overlayX, int overlayY, int mainX, int mainY, std::string_view nick);

// --- Windows of another process --------------------------------------------

// Texts are read with WM_GETTEXT (GetWindowText, and with it the program's
// win::WindowText, does not ask another process's edit boxes) and returned
// as UTF-8.
std::string Text(HWND window);
std::string ClassName(HWND window);
std::vector<std::string> Items(HWND list);  // a combo box's or a list box's
// A report list view's rows, each cell's text, as the list shows them. The
// texts are read through memory in the list's process, as a list view of
// another process answers only there.
std::vector<std::vector<std::string>> ListRows(HWND listView);
void SetText(HWND window, std::string_view utf8);  // fires EN_CHANGE like typing
RECT Rect(HWND window);                            // outer frame, screen pixels
// The same in physical pixels, as a per-monitor aware program sees it (the
// tests themselves are DPI-unaware).
RECT PhysicalRect(HWND window);
SIZE ClientSize(HWND window);
// A child's rectangle relative to its parent's client area.
RECT RectInParent(HWND child);
LONG_PTR Style(HWND window);
LONG_PTR ExStyle(HWND window);

void Click(HWND button);                    // BM_CLICK
void Command(HWND window, int id);          // a menu item picked
void SelectItem(HWND comboBox, int index);  // a selection by the user
void LeaveBox(HWND edit);                   // the keyboard focus leaves an edit box
LRESULT HitTest(HWND window, int screenX, int screenY);
// A popup menu's item picked as the menu gives it: posted, so that the
// program's own message loop dispatches it (after this returns).
void PostCommand(HWND window, int id);

// Screen coordinates of a window's top-left corner, printable by GoogleTest.
inline std::pair<long, long> TopLeft(HWND window) {
  const RECT rect = Rect(window);
  return {rect.left, rect.top};
}

// The main monitor's work area, screen pixels: where a window whose stored
// place lies on no monitor comes.
RECT WorkArea();

// Moves a window as a drag by the user would.
inline void MoveTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The clipboard's Unicode text as UTF-8; nothing when it holds none.
std::optional<std::string> ClipboardText();
void EmptyTheClipboard();

// The window with the keyboard focus in the thread of `window`, or null.
HWND FocusIn(HWND window);

// A top-level window of the test's own, standing for another program.
class ForeignWindow {
 public:
  ForeignWindow()
      : hwnd_(CreateWindowExW(0, L"Static", L"Другая программа", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 400,
                              300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~ForeignWindow() { DestroyWindow(hwnd_); }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }

  // Its messages, to be handled while the test waits.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

 private:
  HWND hwnd_;
};

// --- Files ---------------------------------------------------------------------

std::optional<std::string> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, std::string_view bytes);

// Keeps a file open without sharing, so nobody else can open it; waits until
// nobody else has it open.
class FileLock {
 public:
  explicit FileLock(const std::wstring& path);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  std::string Read() const;  // the whole file, through the held handle
  void Release();

 private:
  win::UniqueKernelHandle file_;
};

// A fresh folder under the temporary folder: `App()` holds copies of
// Zandor.exe and Tapline.dll; the folder itself is the current directory of
// the program, so that a key.ini there would show a wrong settings path.
// `appPath` names App() within it (folders separated by backslashes).
class AppFolder {
 public:
  explicit AppFolder(const std::wstring& appPath = L"app");
  ~AppFolder();
  AppFolder(const AppFolder&) = delete;
  AppFolder& operator=(const AppFolder&) = delete;

  const std::wstring& Root() const { return root_; }
  std::wstring App() const { return root_ + L"\\" + appPath_; }
  std::wstring Exe() const { return App() + L"\\Zandor.exe"; }
  std::wstring Ini() const { return App() + L"\\key.ini"; }

  void WriteIni(std::string_view bytes) const { WriteBytes(Ini(), bytes); }
  std::optional<std::string> ReadIni() const { return ReadBytes(Ini()); }

 private:
  std::wstring root_;
  std::wstring appPath_;
};

// A Unix path as Wine shows it (drive Z:).
std::wstring WindowsPath(std::wstring unixPath);

// The built programs; empty when this build has none. ZANDOR_E2E_ZANDOR names
// another Zandor.exe to test (a Unix or Windows path: an older commit's build).
std::wstring BuiltZandor();
std::wstring BuiltTapline();
std::wstring BuiltTaplineForTests();  // the same library with its test exports (taplinetest_*)
std::wstring BuiltSimGame();
std::wstring BuiltStats();  // zandor-stats

// Runs a command line to its end and gives what it wrote to its standard output.
std::string RunAndRead(const std::wstring& commandLine);

// --- Processes -------------------------------------------------------------------

class Process {
 public:
  Process(const std::wstring& exe, const std::wstring& args, const std::wstring& currentDir);
  ~Process();  // ends the process if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.get(); }
  bool Running() const;
  [[nodiscard]] bool WaitExit(std::chrono::milliseconds timeout = kTimeout) const;
  void Terminate();

  // Top-level windows of the process of a class (null: of any), in Z order.
  std::vector<HWND> Windows(const wchar_t* windowClass) const;
  HWND Window(const wchar_t* windowClass) const;  // the first, or null
  // Waits for a window of the class (and visible if asked); throws on timeout.
  HWND WaitWindow(const wchar_t* windowClass, bool visible) const;

  // A message box of the process ("#32770"), or null.
  HWND FindMessageBox() const;
  HWND WaitMessageBox() const;  // throws on timeout

 private:
  win::UniqueKernelHandle process_;
  DWORD id_ = 0;
};

// A message box's parts.
std::string MessageText(HWND box);
void PressOk(HWND box);  // and waits until the box is gone
bool HasOnlyOk(HWND box);

// --- Zandor ----------------------------------------------------------------------

inline constexpr char kHotKeyFailure[] = "Не могу зарегистрировать горячие клавиши WIN+UP";

// Zandor.exe's argument for a journal whose clock starts at `when`
// ("2026-12-17 23:59:57") and runs on from there.
inline std::wstring JournalClockFrom(std::wstring_view when) {
  return L"\"--journal-clock=" + std::wstring(when) + L"\"";
}

// One running Zandor.exe of an AppFolder.
class Zandor {
 public:
  enum class Start { kReady, kJustStarted };

  // kReady waits until the main window shows and the overlay exists. The hot
  // key failure box that shows when another copy holds Win+Up is answered.
  // `args`: the command line's start options (app/StartOptions.h).
  explicit Zandor(const AppFolder& folder, Start start = Start::kReady, const std::wstring& args = L"");
  // Closes politely (answering any message box), ends the process if it hangs.
  ~Zandor();
  Zandor(const Zandor&) = delete;
  Zandor& operator=(const Zandor&) = delete;

  void WaitReady();
  HWND Main() const { return main_; }
  HWND Overlay() const { return overlay_; }
  HWND MainControl(int id) const;
  HWND OverlayControl(int id) const;
  const Process& process() const { return process_; }

  void Close() const;  // posted WM_CLOSE, as the close button does
  [[nodiscard]] bool WaitExit() const { return process_.WaitExit(); }

 private:
  Process process_;
  HWND main_ = nullptr;
  HWND overlay_ = nullptr;
};

}  // namespace zandor::e2e
