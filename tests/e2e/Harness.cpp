/*
 * Drives another program's windows from a test and reports trouble by throwing std::runtime_error
 * through Fail. An AppFolder copies the built program into a fresh folder, a Zandor starts it from
 * there and waits for its main and overlay windows, and the control lookups then yield handles for
 * the message functions. Those functions go through Send, which waits for an answer within a
 * limit, while the mouse and keyboard functions inject real input that goes wherever the pointer
 * or focus is. Nearly all waiting is polling with WaitFor. An AppFolder has to outlive the Zandor
 * started from it, because its destructor deletes the folder the program runs in.
 */
#include "tests/e2e/Harness.h"

#include <atomic>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "app/MainIds.h"
#include "overlay/UlovIds.h"

namespace zandor::e2e {
namespace {

// This limits one message, not a whole operation: Items sends two messages per entry, and each
// gets the full limit.
constexpr UINT kSendTimeoutMs = 5000;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Returns once the other process has handled the message, so its effects can be checked straight
// away. The window's answer comes back through `result`; the call's own return value only says
// whether an answer came, so an answer of 0 is not mistaken for a failure.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) {
    // Taken before anything else, since the calls that build the text could overwrite the thread's
    // last error.
    const DWORD error = GetLastError();
    char text[160];
    std::snprintf(text, sizeof text, "message 0x%04X to window %p (%s) got no answer, error %lu", message,
                  static_cast<void*>(window), ClassName(window).c_str(), error);
    Fail(text);
  }
  return static_cast<LRESULT>(result);
}

// CMake hands the paths of the built programs over as Unix paths.
std::wstring BuiltPath(const char* path) { return WindowsPath(Wide(path)); }

// Works depth first, because RemoveDirectoryW removes only empty folders. Errors are not reported,
// so a caller has to check whether the folder is gone.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following these two entries would recurse into the same folder or climb out of it.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // The search is closed before the folder is removed, as an open search handle can keep the
    // folder in place.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Wine shows the Unix root as drive Z:, so "/opt/a" becomes "Z:\opt\a". A path without a leading
// slash only has its slashes turned.
std::wstring WindowsPath(std::wstring unixPath) {
  std::wstring result = std::move(unixPath);
  if (!result.empty() && result[0] == L'/') result = L"Z:" + result;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  return result;
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep. The timeout does not interrupt a slow `done`, and an exception
// from it passes through to the caller.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(20);
  }
}

// The first call measures and the second fills. Lengths are passed explicitly, so no terminator is
// counted and embedded nulls survive. Empty text returns early because the API treats a length of
// 0 as an error.
std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                      nullptr);
  return result;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
  return result;
}

// Goes through UTF-16, as Windows has no direct conversion between two code pages. "Ж" comes in as
// the two bytes D0 96 and leaves as the single byte C6.
std::string Cp1251(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  if (wide.empty()) return {};
  const int size =
      WideCharToMultiByte(1251, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(1251, 0, wide.data(), static_cast<int>(wide.size()), result.data(), size, nullptr,
                      nullptr);
  return result;
}

// The nick is inserted byte for byte, so the caller decides its encoding by what it passes in.
std::string KeyIni(int overlayX, int overlayY, int mainX, int mainY, std::string_view nick) {
  return "[WinPos]\r\nX=" + std::to_string(overlayX) + "\r\nY=" + std::to_string(overlayY) +
         "\r\n[WinPosMain]\r\nX=" + std::to_string(mainX) + "\r\nY=" + std::to_string(mainY) +
         "\r\n[Nick]\r\n1=" + std::string(nick) + "\r\n";
}

// --- Windows of another process --------------------------------------------

std::string Text(HWND window) {
  // The reported length leaves out the terminator, while WM_GETTEXT's size includes it, hence the
  // extra character in the buffer.
  const auto length = static_cast<size_t>(Send(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto copied =
      static_cast<size_t>(Send(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  // The reported length may exceed the real one, and the text can change between the two messages,
  // so the count actually copied decides.
  text.resize(copied);
  return Utf8(text);
}

// Sends no message, so it also works on a window that has stopped answering; Send relies on that
// for its error text. A failed call leaves the zeroed buffer, which gives an empty string.
std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return Utf8(name);
}

std::vector<std::string> Items(HWND comboBox) {
  std::vector<std::string> items;
  // An error answer is -1, which skips the loop and gives an empty list.
  const auto count = Send(comboBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so each item's length has to be asked for first.
    const auto length = static_cast<size_t>(Send(comboBox, CB_GETLBTEXTLEN, i, 0));
    std::wstring item(length + 1, L'\0');
    item.resize(static_cast<size_t>(Send(comboBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(Utf8(item));
  }
  return items;
}

// Uses the message because SetWindowTextW cannot change the text of a control in another process.
// The wide copy also supplies the terminator that a string_view need not have.
void SetText(HWND window, std::string_view utf8) {
  const std::wstring text = Wide(utf8);
  Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

RECT Rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// GetWindowRect answers in the coordinates of the calling thread's DPI awareness. Switching to
// per-monitor awareness gives real pixels, and the old context is put back so that later calls on
// this thread measure as before.
RECT PhysicalRect(HWND window) {
  const DPI_AWARENESS_CONTEXT previous =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const RECT rect = Rect(window);
  SetThreadDpiAwarenessContext(previous);
  return rect;
}

SIZE ClientSize(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// A null source window means screen coordinates, and the RECT is passed as its two corner points.
// With the parent's client area starting at (100, 200), a child at screen position (130, 240)
// yields a left top corner of (30, 40).
RECT RectInParent(HWND child) {
  RECT rect = Rect(child);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG_PTR Style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
LONG_PTR ExStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

// The click is handled before this returns. A handler that stays inside a modal box holds back the
// answer, and Send then fails when its limit runs out.
void Click(HWND button) { Send(button, BM_CLICK, 0, 0); }

void Command(HWND window, int id) { Send(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// CB_SETCURSEL does not notify the parent as a user's choice would, so the CBN_SELCHANGE
// notification is sent by hand, after the selection is in place for the handler to read.
void SelectItem(HWND comboBox, int index) {
  Send(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Send(GetParent(comboBox), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(comboBox), CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(comboBox));
}

// Asks the window about a screen point without moving the pointer. Each coordinate is cut to 16
// bits, so -5 travels as 0xFFFB and the receiver has to read it as signed.
LRESULT HitTest(HWND window, int screenX, int screenY) {
  return Send(window, WM_NCHITTEST, 0, MAKELPARAM(screenX, screenY));
}

namespace {

void SendMouse(DWORD flags, int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute input spans 0 to 65535 across the primary screen. On a screen 1920 wide, x = 0 maps
  // to 0 and x = 1919 to 65535, which is why the divisor is the width less one.
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
  Sleep(20);  // a hand's pace, so that each step is seen on its own
}

}  // namespace

// Takes either a virtual key or a UTF-16 unit: a nonzero `unicode` selects KEYEVENTF_UNICODE,
// which needs `key` to be 0. The input goes to whichever window has the keyboard focus.
void SendKey(WORD key, WORD unicode, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = unicode;
  input.ki.dwFlags = (unicode ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
  SendInput(1, &input, sizeof input);
  Sleep(20);
}

// The pointer arrives with a plain move first, so the target can react to it before the button
// goes down.
void ClickAt(POINT at, bool rightButton) {
  SendMouse(0, at.x, at.y);
  SendMouse(rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, at.x, at.y);
  SendMouse(rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, at.x, at.y);
}

// Keys go down in order and up in reverse, so modifiers stay held around the rest: Ctrl and C give
// Ctrl down, C down, C up, Ctrl up.
void PressKeys(std::initializer_list<WORD> keys) {
  for (WORD key : keys) SendKey(key, 0, false);
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) SendKey(*key, 0, true);
}

void TypeText(std::string_view utf8) {
  // Works on UTF-16 units, so a character outside the basic plane goes out as two surrogates, each
  // pressed and released in turn.
  for (wchar_t c : Wide(utf8)) {
    SendKey(0, c, false);
    SendKey(0, c, true);
  }
}

namespace {

// xdotool with `args`; its output goes into `out` when given.
void Xdotool(const std::wstring& args, HANDLE out) {
  // Kept in a writable string because CreateProcessW may modify its command line buffer.
  std::wstring commandLine = std::wstring(kXdotool) + L" " + args;
  STARTUPINFOW startup{sizeof startup};
  // Redirecting needs `out` to be an inheritable handle, and inheritance is switched on below only
  // in this case.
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
  // Passing 0 makes the call create the file, which reserves the name; CreateFileW then opens that
  // file again with an inheritable handle.
  if (!GetTempFileNameW(temp, L"xdo", 0, path)) Fail("cannot make a file for xdotool's output");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // The generous sharing lets ReadBytes open the file, and DeleteFileW remove it, while xdotool
  // may still hold its own handle.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot make a file for xdotool's output");
  try {
    Xdotool(args, file);
  } catch (...) {
    // Closes and deletes here because a failed start skips the normal clean-up below.
    CloseHandle(file);
    DeleteFileW(path);
    throw;
  }
  CloseHandle(file);
  // xdotool writes the line as it ends, and Wine gives no handle to wait on.
  std::string out;
  (void)WaitFor([&] { return (out = ReadBytes(path).value_or("")).ends_with('\n'); }, 5s);
  DeleteFileW(path);
  return out;
}

}  // namespace

// Returns as soon as xdotool has started, so its effect may come later and has to be waited for.
void StartXdotool(const std::wstring& args) { Xdotool(args, nullptr); }

HWND XInputFocus() {
  // The X window of a top-level window is a property that Wine's X11 driver sets.
  struct Search {
    HANDLE xWindow;
    HWND found = nullptr;
  } search{reinterpret_cast<HANDLE>(std::strtoull(RunXdotool(L"getwindowfocus -f").c_str(), nullptr, 10))};
  // Missing output parses as 0. It must not reach the search, since GetPropW returns null for a
  // window without the property and such a window would then match.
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

// Tries once. No value means the clipboard was taken or held no readable text, while an empty
// string is text of zero length.
std::optional<std::string> ClipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while the memory is locked. The handle belongs to the clipboard, so it is unlocked
      // but not freed.
      text = Utf8(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard() {
  // Another process may hold the clipboard for a moment, so opening is retried; the successful try
  // leaves it open for the calls below.
  if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; })) Fail("the clipboard stays taken");
  EmptyClipboard();
  CloseClipboard();
}

// GetFocus sees only the calling thread's own input queue, so the window's thread is asked
// instead. Null means the query failed or nothing there has the focus.
HWND FocusIn(HWND window) {
  GUITHREADINFO info{sizeof info};
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void Drag(POINT from, POINT to, bool pressed) {
  constexpr int kSteps = 10;
  SendMouse(0, from.x, from.y);
  if (pressed) SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
  for (int i = 1; i <= kSteps; ++i) {
    // Multiplying before dividing spreads the rounding and ends exactly on `to`: from 0 to 95 the
    // steps are 9, 19, 28 and so on up to 95.
    SendMouse(0, from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
  }
  if (pressed) SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
}

// --- Files ---------------------------------------------------------------------

std::optional<std::string> ReadBytes(const std::wstring& path) {
  // Sharing for writing allows reading a file that another program still has open. A file that
  // cannot be opened gives no value, unlike an empty file, which gives an empty string.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot write " + Utf8(path));
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the check, as Fail throws and would otherwise leave the handle open.
  CloseHandle(file);
  if (!ok || written != bytes.size()) Fail("cannot write " + Utf8(path));
}

// Share mode 0 makes other attempts to open the file fail until Release, including ReadBytes in
// this process. OPEN_ALWAYS creates a missing file but keeps the contents of an existing one.
FileLock::FileLock(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (file_ == INVALID_HANDLE_VALUE) Fail("cannot hold " + Utf8(path));
}

FileLock::~FileLock() { Release(); }

std::string FileLock::Read() const {
  // The handle keeps its position between calls, so without this a second Read would start at the
  // end and return nothing.
  SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
  std::string bytes(GetFileSize(file_, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  return bytes;
}

void FileLock::Release() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  // Marks the handle as gone, so the destructor can call Release again after an explicit one
  // without closing it twice.
  file_ = INVALID_HANDLE_VALUE;
}

AppFolder::AppFolder(const std::wstring& appPath) : appPath_(appPath) {
  static std::atomic<int> count{0};
  // Checked before any folder is made, so a build without the programs leaves nothing behind.
  if (BuiltZandor().empty() || BuiltTapline().empty()) Fail("this build has no Zandor.exe");
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  // A valid 8.3 name ("ze" and six hex digits) is its own short name, so the
  // short path of App() differs from it only where appPath's folders do.
  for (auto n = (GetCurrentProcessId() << 12) ^ static_cast<DWORD>(GetTickCount64()) ^ ++count;; ++n) {
    // Room for two letters, six digits and the terminator. The mask keeps the low 24 bits, so n =
    // 0x1200ABCD gives "ze00abcd".
    wchar_t name[9];
    std::swprintf(name, std::size(name), L"ze%06lx", n & 0xFFFFFFUL);
    root_ = temp + std::wstring(name);
    // Creation fails if the name exists, so two tests running at once cannot end up with the same
    // folder. Only that error moves on to the next number; others would repeat on every try.
    if (CreateDirectoryW(root_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) Fail("cannot create " + Utf8(root_));
  }
  for (size_t end = 0; end != std::wstring::npos;) {
    // CreateDirectoryW makes one level at a time, so each prefix of the path is created in turn.
    // For "a\b" the first pass makes "a"; the second finds no further backslash and makes "a\b",
    // which ends the loop.
    end = appPath_.find(L'\\', end + 1);
    const std::wstring folder = root_ + L"\\" + appPath_.substr(0, end);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) Fail("cannot create " + Utf8(folder));
  }
  if (!CopyFileW(BuiltZandor().c_str(), Exe().c_str(), TRUE) ||
      !CopyFileW(BuiltTapline().c_str(), (App() + L"\\Tapline.dll").c_str(), TRUE)) {
    Fail("cannot copy Zandor.exe and Tapline.dll into " + Utf8(App()));
  }
}

AppFolder::~AppFolder() {
  // A program that has just ended may still hold its files for a moment.
  (void)WaitFor(
      [&] {
        // RemoveTree reports no errors, so each try is judged by whether the root still exists.
        // What is still held after the time limit stays on disk.
        RemoveTree(root_);
        return GetFileAttributesW(root_.c_str()) == INVALID_FILE_ATTRIBUTES;
      },
      2s);
}

// Empty when the build did not define the path, which AppFolder turns into a failure.
std::wstring BuiltZandor() {
#ifdef ZANDOR_E2E_ZANDOR_EXE
  return BuiltPath(ZANDOR_E2E_ZANDOR_EXE);
#else
  return {};
#endif
}

std::wstring BuiltTapline() {
#ifdef ZANDOR_E2E_TAPLINE_DLL
  return BuiltPath(ZANDOR_E2E_TAPLINE_DLL);
#else
  return {};
#endif
}

std::wstring BuiltSimGame() {
#ifdef ZANDOR_E2E_SIMGAME_EXE
  return BuiltPath(ZANDOR_E2E_SIMGAME_EXE);
#else
  return {};
#endif
}

// --- Processes -------------------------------------------------------------------

Process::Process(const std::wstring& exe, const std::wstring& args, const std::wstring& currentDir) {
  // Quoted so that a path with spaces stays one argument. `args` is appended as it is, so the
  // caller does any quoting inside it.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!args.empty()) commandLine += L" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      currentDir.empty() ? nullptr : currentDir.c_str(), &startup, &info)) {
    Fail("cannot start " + Utf8(exe) + ", error " + std::to_string(GetLastError()));
  }
  CloseHandle(info.hThread);
  // Holding this handle keeps the process ID from being reused, so Windows() cannot pick up a
  // stranger's windows after the program ends.
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

Process::~Process() {
  Terminate();
  CloseHandle(process_);
}

bool Process::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Process::WaitExit(std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return !Running(); }, timeout);
}

// TerminateProcess returns before the process is gone, so the wait gives it time to end and
// release its files.
void Process::Terminate() {
  if (!Running()) return;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
}

// Looks at top-level windows only, hidden ones included. A null class takes every window of the
// process.
std::vector<HWND> Process::Windows(const wchar_t* windowClass) const {
  struct Search {
    DWORD id;
    bool anyClass;
    std::string windowClass;
    std::vector<HWND> found;
  } search{id_, windowClass == nullptr, windowClass ? Utf8(windowClass) : "", {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search.id && (search.anyClass || ClassName(window) == search.windowClass)) {
          search.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND Process::Window(const wchar_t* windowClass) const {
  const std::vector<HWND> found = Windows(windowClass);
  return found.empty() ? nullptr : found.front();
}

HWND Process::WaitWindow(const wchar_t* windowClass, bool visible) const {
  HWND window = nullptr;
  if (!WaitFor([&] {
        window = Window(windowClass);
        return window && (!visible || IsWindowVisible(window));
      })) {
    Fail("no " + std::string(visible ? "visible " : "") + "window of class " + Utf8(windowClass));
  }
  return window;
}

HWND Process::FindMessageBox() const {
  // #32770 is the system's class for dialogs in general, so another visible dialog of the process
  // would be found too.
  for (HWND box : Windows(L"#32770")) {
    if (IsWindowVisible(box)) return box;
  }
  return nullptr;
}

HWND Process::WaitMessageBox() const {
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = FindMessageBox()) != nullptr; })) Fail("no message box");
  return box;
}

// Reads the box's child control with ID 0xFFFF; the box's own text would be its title.
std::string MessageText(HWND box) { return Text(GetDlgItem(box, 0xFFFF)); }

void PressOk(HWND box) {
  // Posted, so this does not hang on whatever the program does after the box closes. Waiting for
  // the window to go keeps the next search from finding the same box.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (!WaitFor([&] { return !IsWindow(box); })) Fail("the message box did not close");
}

// Walks the standard button IDs from IDOK to IDCONTINUE and counts a hidden button as absent. A
// missing OK fails as surely as an extra button.
bool HasOnlyOk(HWND box) {
  for (int id = IDOK; id <= IDCONTINUE; ++id) {
    HWND button = GetDlgItem(box, id);
    const bool shown = button && IsWindowVisible(button);
    if (shown != (id == IDOK)) return false;
  }
  return true;
}

// --- Zandor ----------------------------------------------------------------------

Zandor::Zandor(const AppFolder& folder, Start start) : process_(folder.Exe(), L"", folder.Root()) {
  // With any other start mode main_ and overlay_ are not looked up here, so WaitReady has to run
  // before the controls are used. If it throws, process_ is already built and its destructor ends
  // the program.
  if (start == Start::kReady) WaitReady();
}

Zandor::~Zandor() {
  // Answering every box and closing again ends even a close that failed once;
  // whatever does not end in time, process_'s destructor ends.
  bool closeSent = false;
  // PressOk throws when a box stays open, and an exception leaving a destructor would end the
  // whole test run.
  try {
    (void)WaitFor(
        [&] {
          if (!process_.Running()) return true;
          if (HWND box = process_.FindMessageBox()) {
            PressOk(box);
            // The box may have stopped the earlier close, so WM_CLOSE is allowed once more.
            // Otherwise it is posted only once, not on every poll.
            closeSent = false;
          } else if (!closeSent) {
            if (HWND main = process_.Window(ids::kMainClass)) {
              PostMessageW(main, WM_CLOSE, 0, 0);
              closeSent = true;
            }
          }
          return false;
        },
        5s);
  } catch (const std::exception&) {
  }
}

void Zandor::WaitReady() {
  const bool ready = WaitFor([&] {
    // A program that has ended will show no window, so the wait stops at once instead of running
    // out.
    if (!process_.Running()) return true;
    // Only the known hot key message is dismissed. Any other box stays up, where a test can still
    // look at it.
    if (HWND box = process_.FindMessageBox(); box && MessageText(box) == kHotKeyFailure) {
      PressOk(box);
    }
    main_ = process_.Window(ids::kMainClass);
    overlay_ = process_.Window(ids::kUlovClass);
    // The overlay only has to exist; it may still be hidden at this point.
    return main_ && IsWindowVisible(main_) && overlay_;
  });
  // Tested first because an ended program also makes `ready` true.
  if (!process_.Running()) Fail("Zandor.exe ended during start-up");
  if (!ready) Fail("Zandor's main window did not show");
}

// Fails here with the missing ID rather than handing back a null window that would cause a vaguer
// error later.
HWND Zandor::MainControl(int id) const {
  HWND control = GetDlgItem(main_, id);
  if (!control) Fail("the main window has no control " + std::to_string(id));
  return control;
}

HWND Zandor::OverlayControl(int id) const {
  HWND control = GetDlgItem(overlay_, id);
  if (!control) Fail("the overlay has no control " + std::to_string(id));
  return control;
}

// Posted, so this returns before the program has reacted; a test that needs it ended has to wait
// for that.
void Zandor::Close() const { PostMessageW(main_, WM_CLOSE, 0, 0); }

}  // namespace zandor::e2e
