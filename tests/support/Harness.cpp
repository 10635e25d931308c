/*
 * Drives Windows programs from a test process: it lays out their files, starts them, finds their
 * windows, and reads and operates the controls by messages. An AppFolder makes a fresh temporary
 * folder with copies of the built program and its DLL; a Zandor runs that copy through a Process,
 * waits for its two windows and then hands out their controls by id. Messages whose answer matters
 * go through Send, and conditions that take time to come true are polled with WaitFor; both paths
 * end in an exception from Fail when the other side does not respond. The AppFolder has to outlive
 * the Zandor started from it, because its destructor deletes the folder the program runs in.
 */
#include "tests/support/Harness.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <stdexcept>

#include <commctrl.h>

#include "app/MainIds.h"
#include "overlay/OverlayIds.h"

namespace zandor::e2e {
namespace {

constexpr UINT kSendTimeoutMs = 5000;

// The return value of SendMessageTimeoutW tells only whether an answer came, so the answer itself
// travels in result and a legitimate 0 is not taken for a failure. SMTO_ABORTIFHUNG gives up
// before the timeout if the system already regards the receiver as hung. For standard messages
// such as WM_GETTEXT the system carries the buffers across the process boundary; ListRows shows
// what is needed where it does not.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) {
    // Read first, since the calls that build the text could overwrite the thread's last error.
    const DWORD error = GetLastError();
    char text[160];
    std::snprintf(text, sizeof text, "message 0x%04X to window %p (%s) got no answer, error %lu", message,
                  static_cast<void*>(window), ClassName(window).c_str(), error);
    Fail(text);
  }
  return static_cast<LRESULT>(result);
}

// CMake hands the paths of the built programs over as Unix paths.
std::wstring BuiltPath(const char* path) { return WindowsPath(FromUtf8(path)); }

// Works depth first, because RemoveDirectoryW takes only empty folders. Failures are passed over
// here; ~AppFolder looks whether the root is gone and calls again.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared beforehand.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // Closed before the folder is removed, as an open search keeps a handle on it.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

void Fail(const std::string& what) { throw std::runtime_error(what); }

// Under Wine drive Z: stands for the Unix root, so "/build/a.exe" becomes "Z:\build\a.exe". A path
// with a drive only has its slashes turned, and an empty one stays empty.
std::wstring WindowsPath(std::wstring unixPath) {
  std::wstring result = std::move(unixPath);
  if (!result.empty() && result[0] == L'/') result = L"Z:" + result;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  return result;
}

// The condition is tried before the clock is read, so it runs at least once even with a zero
// timeout, and once more after the last sleep. It may run many times, so its side effects must
// bear repeating. Time spent inside the condition is not cut short, and an exception from it
// passes straight through.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(20);
  }
}

// The nick goes in byte for byte, so the caller chooses its encoding.
std::string KeyIni(int overlayX, int overlayY, int mainX, int mainY, std::string_view nick) {
  return "[WinPos]\r\nX=" + std::to_string(overlayX) + "\r\nY=" + std::to_string(overlayY) +
         "\r\n[WinPosMain]\r\nX=" + std::to_string(mainX) + "\r\nY=" + std::to_string(mainY) +
         "\r\n[Nick]\r\n1=" + std::string(nick) + "\r\n";
}

// --- Windows of another process --------------------------------------------

RECT WorkArea() {
  // The point (0,0) lies on the primary monitor by definition. The initializer fills cbSize,
  // without which GetMonitorInfoW fails.
  MONITORINFO info{sizeof info};
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// WM_GETTEXTLENGTH may report more than the real length, so the buffer is sized by it but the
// result is cut to the count WM_GETTEXT copied. The extra character is room for the terminator.
std::string Text(HWND window) {
  const auto length = static_cast<size_t>(Send(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto copied =
      static_cast<size_t>(Send(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(copied);
  return ToUtf8(text);
}

std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return ToUtf8(name);
}

// Any class other than "ListBox" is addressed as a combo box. An error answer of -1 to the count
// skips the loop and gives an empty list.
std::vector<std::string> Items(HWND list) {
  const bool listBox = _wcsicmp(FromUtf8(ClassName(list)).c_str(), L"ListBox") == 0;
  std::vector<std::string> items;
  const auto count = Send(list, listBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = static_cast<size_t>(Send(list, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0));
    std::wstring item(length + 1, L'\0');
    item.resize(static_cast<size_t>(
        Send(list, listBox ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(ToUtf8(item));
  }
  return items;
}

// List view messages lie above WM_USER, so the system does not carry their pointers to another
// process. The request and its text buffer are therefore placed in memory allocated inside the
// list's process and copied over and back. LVITEMW is written in this program's layout, so both
// processes must have the same pointer size. A cell's text is cut at 511 characters plus the
// terminator.
std::vector<std::vector<std::string>> ListRows(HWND listView) {
  constexpr int kTextChars = 512;
  DWORD processId = 0;
  GetWindowThreadProcessId(listView, &processId);
  const win::UniqueKernelHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
  if (!process) Fail("cannot open the list's process");
  const SIZE_T size = sizeof(LVITEMW) + kTextChars * sizeof(wchar_t);
  void* remote = VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) Fail("cannot reach into the list's process");
  // The text buffer follows the structure in the same block. This is an address in the other
  // process: it may be passed on, but not dereferenced here.
  auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
  const HWND header = reinterpret_cast<HWND>(Send(listView, LVM_GETHEADER, 0, 0));
  const auto columns = static_cast<int>(Send(header, HDM_GETITEMCOUNT, 0, 0));
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(Send(listView, LVM_GETITEMCOUNT, 0, 0)));
  for (size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = remoteText;
      item.cchTextMax = kTextChars;
      WriteProcessMemory(process.get(), remote, &item, sizeof item, nullptr);
      // The row goes in wParam and the column in iSubItem; the answer is the number of characters
      // without the terminator, which is all that needs reading back.
      const auto length =
          static_cast<size_t>(Send(listView, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote)));
      std::wstring text(length, L'\0');
      ReadProcessMemory(process.get(), remoteText, text.data(), length * sizeof(wchar_t), nullptr);
      rows[row].push_back(ToUtf8(text));
    }
  }
  VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  return rows;
}

void SetText(HWND window, std::string_view utf8) {
  const std::wstring text = FromUtf8(utf8);
  Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

RECT Rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The thread is made per-monitor aware just for this query, so that the system does not scale the
// coordinates to the thread's usual awareness. The former context is put back, or later calls on
// this thread would see other coordinates.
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

// Two points are mapped because a RECT is laid out as its top left and bottom right corners. The
// result is relative to the parent's client area, not its frame.
RECT RectInParent(HWND child) {
  RECT rect = Rect(child);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG_PTR Style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
LONG_PTR ExStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

// Returns after the button's handler has finished. A handler that opens a modal box would hold
// this call until Send times out.
void Click(HWND button) { Send(button, BM_CLICK, 0, 0); }

void Command(HWND window, int id) { Send(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Returns without waiting for the handler, which suits commands that open a modal box the test has
// to answer; Command would wait there.
void PostCommand(HWND window, int id) {
  if (!PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0)) Fail("cannot post to " + ClassName(window));
}

// CB_SETCURSEL does not make the combo box notify its parent, so the CBN_SELCHANGE that a user's
// choice would cause is sent by hand, with the same id and handle.
void SelectItem(HWND comboBox, int index) {
  Send(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Send(GetParent(comboBox), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(comboBox), CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(comboBox));
}

// Only the notification is sent; the keyboard focus itself stays where it is.
void LeaveBox(HWND edit) {
  Send(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_KILLFOCUS),
       reinterpret_cast<LPARAM>(edit));
}

// Each coordinate travels as 16 bits: -8 goes as 0xFFF8, which a receiver using GET_X_LPARAM reads
// as -8 again.
LRESULT HitTest(HWND window, int screenX, int screenY) {
  return Send(window, WM_NCHITTEST, 0, MAKELPARAM(screenX, screenY));
}

// Tries once, and gives nullopt both when another program holds the clipboard and when it has no
// text. The data stays the clipboard's property, so it is unlocked but not freed.
std::optional<std::string> ClipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = ToUtf8(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard() {
  if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; })) Fail("the clipboard stays taken");
  EmptyClipboard();
  CloseClipboard();
}

// GetFocus would answer for the calling thread, so the window's own thread is asked. The answer
// can be any window of that thread, not just a child of the one given.
HWND FocusIn(HWND window) {
  GUITHREADINFO info{sizeof info};
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// --- Files ---------------------------------------------------------------------

namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE; turning it into null lets callers test the
// handle as a bool.
win::UniqueKernelHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  const HANDLE file =
      CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return win::UniqueKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

}  // namespace

// A file that cannot be opened gives nullopt, an empty one an empty string. Sharing for writing
// allows reading a file that another program still has open to write, such as a growing log.
std::optional<std::string> ReadBytes(const std::wstring& path) {
  const win::UniqueKernelHandle file =
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!file) return std::nullopt;
  std::string bytes(GetFileSize(file.get(), nullptr), '\0');
  DWORD read = 0;
  ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  return bytes;
}

// Replaces whatever the file held. The handle's scope ends before the check, so the file is
// already closed when this returns or throws; a partial write counts as a failure.
void WriteBytes(const std::wstring& path, std::string_view bytes) {
  DWORD written = 0;
  BOOL ok = FALSE;
  if (const win::UniqueKernelHandle file = OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS)) {
    ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  if (!ok || written != bytes.size()) Fail("cannot write " + ToUtf8(path));
}

// The share mode of 0 is the lock: while file_ is open, other attempts to open the file for
// reading or writing fail. A missing file is created.
FileLock::FileLock(const std::wstring& path) {
  // A program that has just written the file may still have it open.
  if (!WaitFor([&] {
        return static_cast<bool>(file_ = OpenFile(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS));
      })) {
    Fail("cannot hold " + ToUtf8(path));
  }
}

// Reads through the held handle, as a second open would be refused even to this process. The
// pointer is rewound first, so repeated calls each return the whole file.
std::string FileLock::Read() const {
  SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
  std::string bytes(GetFileSize(file_.get(), nullptr), '\0');
  DWORD read = 0;
  ReadFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  bytes.resize(read);
  return bytes;
}

void FileLock::Release() { file_.reset(); }

AppFolder::AppFolder(const std::wstring& appPath) : appPath_(appPath) {
  static std::atomic<int> count{0};
  if (BuiltZandor().empty() || BuiltTapline().empty()) Fail("this build has no Zandor.exe");
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  // A valid 8.3 name ("ze" and six hex digits) is its own short name, so the
  // short path of App() differs from it only where appPath's folders do.
  for (auto n = (GetCurrentProcessId() << 12) ^ static_cast<DWORD>(GetTickCount64()) ^ ++count;; ++n) {
    // Eight characters and the terminator: n = 0x12A4F gives "ze012a4f".
    wchar_t name[9];
    std::swprintf(name, std::size(name), L"ze%06lx", n & 0xFFFFFFUL);
    root_ = temp + std::wstring(name);
    // Creating the folder is itself the test for a free name, so two test programs cannot both
    // take it. If it exists, the loop goes on to the next number.
    if (CreateDirectoryW(root_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) Fail("cannot create " + ToUtf8(root_));
  }
  // Creates the levels one by one, as CreateDirectoryW makes only the last. For "a\b" the first
  // pass finds the backslash at 1 and makes "a"; the second finds none, so substr takes the whole
  // path, makes "a\b" and ends the loop. A trailing backslash would fail on creating the same
  // folder twice.
  for (size_t end = 0; end != std::wstring::npos;) {
    end = appPath_.find(L'\\', end + 1);
    const std::wstring folder = root_ + L"\\" + appPath_.substr(0, end);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) Fail("cannot create " + ToUtf8(folder));
  }
  if (!CopyFileW(BuiltZandor().c_str(), Exe().c_str(), TRUE) ||
      !CopyFileW(BuiltTapline().c_str(), (App() + L"\\Tapline.dll").c_str(), TRUE)) {
    Fail("cannot copy Zandor.exe and Tapline.dll into " + ToUtf8(App()));
  }
}

// RemoveTree reports nothing, so the vanished root is the sign of success. After the time limit
// the rest is left behind rather than throwing from a destructor.
AppFolder::~AppFolder() {
  // A program that has just ended may still hold its files for a moment.
  (void)WaitFor(
      [&] {
        RemoveTree(root_);
        return GetFileAttributesW(root_.c_str()) == INVALID_FILE_ATTRIBUTES;
      },
      2s);
}

// The environment variable wins over the path set at build time, so another executable can be
// tested without rebuilding. The length is 0 when it is unset and at least MAX_PATH when it does
// not fit; both fall back to the built path. An empty result makes AppFolder refuse to start.
std::wstring BuiltZandor() {
  wchar_t other[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(L"ZANDOR_E2E_ZANDOR", other, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return WindowsPath(other);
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

std::wstring BuiltTaplineForTests() {
#ifdef ZANDOR_E2E_TAPLINEFORTESTS_DLL
  return BuiltPath(ZANDOR_E2E_TAPLINEFORTESTS_DLL);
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

std::wstring BuiltStats() {
#ifdef ZANDOR_E2E_STATS_EXE
  return BuiltPath(ZANDOR_E2E_STATS_EXE);
#else
  return {};
#endif
}

// Returns what the program writes to standard output; its error output goes to this program's own.
// A program that cannot be started gives an empty string, and the exit code is not looked at.
std::string RunAndRead(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEndRaw = nullptr;
  HANDLE writeEndRaw = nullptr;
  CreatePipe(&readEndRaw, &writeEndRaw, &inherit, 0);
  const win::UniqueKernelHandle readEnd(readEndRaw);
  win::UniqueKernelHandle writeEnd(writeEndRaw);
  // The pipe was made inheritable for the writing end's sake; the program has no business with the
  // reading end.
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{sizeof startup};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring line = commandLine;
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  writeEnd.reset();  // the pipe ends when the program's copy closes
  std::string out;
  if (started) {
    const win::UniqueKernelHandle process(info.hProcess);
    const win::UniqueKernelHandle thread(info.hThread);
    char buffer[4096];
    DWORD read = 0;
    // Reading comes before waiting for the exit: a program that fills the pipe would block until
    // someone reads, and waiting first would then never end.
    while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
      out.append(buffer, read);
    WaitForSingleObject(process.get(), INFINITE);
  }
  return out;
}

// --- Processes -------------------------------------------------------------------

Process::Process(const std::wstring& exe, const std::wstring& args, const std::wstring& currentDir) {
  // Quoted so that a path with spaces stays one argument, the program's argv[0].
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!args.empty()) commandLine += L" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      currentDir.empty() ? nullptr : currentDir.c_str(), &startup, &info)) {
    Fail("cannot start " + ToUtf8(exe) + ", error " + std::to_string(GetLastError()));
  }
  const win::UniqueKernelHandle thread(info.hThread);  // of no use to the tests
  // While this handle is open the system does not give the process id to another process, so
  // searching windows by id_ stays unambiguous even after the program has ended.
  process_.reset(info.hProcess);
  id_ = info.dwProcessId;
}

Process::~Process() { Terminate(); }

// A process handle becomes signalled when the process ends, so a wait of zero that times out means
// it still runs.
bool Process::Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

bool Process::WaitExit(std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return !Running(); }, timeout);
}

// TerminateProcess only starts the ending; the wait lets the process release its files before the
// caller goes on, for example to delete them.
void Process::Terminate() {
  if (!Running()) return;
  TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 5000);
}

// Finds top-level windows, hidden ones included; a null class accepts them all. The class name is
// compared with regard to case.
std::vector<HWND> Process::Windows(const wchar_t* windowClass) const {
  struct Search {
    DWORD id;
    bool anyClass;
    std::string windowClass;
    std::vector<HWND> found;
  } search{id_, windowClass == nullptr, windowClass ? ToUtf8(windowClass) : "", {}};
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

// The window is looked up anew on every try, so one that is destroyed and made again during
// start-up is still found.
HWND Process::WaitWindow(const wchar_t* windowClass, bool visible) const {
  HWND window = nullptr;
  if (!WaitFor([&] {
        window = Window(windowClass);
        return window && (!visible || IsWindowVisible(window));
      })) {
    Fail("no " + std::string(visible ? "visible " : "") + "window of class " + ToUtf8(windowClass));
  }
  return window;
}

// #32770 is the system's class for dialogs in general, so any visible dialog of that class counts
// as a message box here.
HWND Process::FindMessageBox() const {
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

// The text of a system message box is a static control with the id -1, which appears as 0xFFFF in
// 16 bits.
std::string MessageText(HWND box) { return Text(GetDlgItem(box, 0xFFFF)); }

// Posted rather than sent, then confirmed by the window's disappearance, so on return the box no
// longer exists.
void PressOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (!WaitFor([&] { return !IsWindow(box); })) Fail("the message box did not close");
}

// Walks the ids of the standard buttons: OK must be visible and every other one absent or hidden.
bool HasOnlyOk(HWND box) {
  for (int id = IDOK; id <= IDCONTINUE; ++id) {
    HWND button = GetDlgItem(box, id);
    const bool shown = button && IsWindowVisible(button);
    if (shown != (id == IDOK)) return false;
  }
  return true;
}

// --- Zandor ----------------------------------------------------------------------

Zandor::Zandor(const AppFolder& folder, Start start, const std::wstring& args)
    : process_(folder.Exe(), args, folder.Root()) {
  // With another start mode the windows are not looked up yet; WaitReady has to run before
  // MainControl, OverlayControl or Close is used.
  if (start == Start::kReady) WaitReady();
}

Zandor::~Zandor() {
  // Answering every box and closing again ends even a close that failed once;
  // whatever does not end in time, process_'s destructor ends.
  bool closeSent = false;
  // PressOk throws when a box stays open, and an exception leaving a destructor would end the test
  // program.
  try {
    (void)WaitFor(
        [&] {
          if (!process_.Running()) return true;
          if (HWND box = process_.FindMessageBox()) {
            PressOk(box);
            // The box may mean that the close did not go through, so WM_CLOSE is sent once more
            // after it. Without a box it is not repeated, which keeps closes from piling up.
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
    // An early end also stops the wait; the checks below tell it apart from success.
    if (!process_.Running()) return true;
    // Only the hot key message is answered, so that it does not hold up the start. Any other box
    // is left standing for the test to see.
    if (HWND box = process_.FindMessageBox(); box && MessageText(box) == kHotKeyFailure) {
      PressOk(box);
    }
    main_ = process_.Window(ids::kMainClass);
    overlay_ = process_.Window(ids::kOverlayClass);
    // The main window must be visible, while the overlay need only exist.
    return main_ && IsWindowVisible(main_) && overlay_;
  });
  if (!process_.Running()) Fail("Zandor.exe ended during start-up");
  if (!ready) Fail("Zandor's main window did not show");
}

// GetDlgItem searches direct children, so a wrong id fails here by name instead of passing a null
// window on.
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

// Returns at once; whoever needs the program gone has to wait for its exit.
void Zandor::Close() const { PostMessageW(main_, WM_CLOSE, 0, 0); }

}  // namespace zandor::e2e
