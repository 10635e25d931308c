// ShotBench: what a Win+Up capture costs under Wine, with a 1920 x 1080
// window in front showing the JPEG benchmark's picture:
//  1. the capture as TakeScreenshot makes it (the foreground window, its
//     rectangle, the screen's device context, the copy, the pixels held)
//     beside a bare BitBlt of the same rectangle into a bitmap, 30 of each,
//     interleaved;
//  2. the saving of those pixels: WriteJpeg of the 32-bit capture as it is;
//  3. with ZANDOR_EXE given: the time from Win+Up (WM_HOTKEY as the system
//     posts it to Zandor's main window) to its save dialog showing, 10 times.
// run-shot-bench.sh drives it on a screen of its own; prints figures.
//
//   ShotBench [ZANDOR_EXE]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/MainIds.h"
#include "bench/ScreenPattern.h"
#include "screenshot/JpegWriter.h"
#include "screenshot/ScreenCapture.h"

namespace zandor::bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kCaptures = 30;
constexpr int kDialogs = 10;
constexpr int kFileNameBox = 0x047C;  // the save dialog's file name box
constexpr wchar_t kWindowClass[] = L"ShotBenchPicture";

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  double median, low, high;
};

Figures Summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  return {median, v.front(), v.back()};
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Polls every millisecond. It keeps the picture window's messages going:
// bringing Zandor to the front deactivates it, and waits for its answer.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    Pump();
    Sleep(1);
  }
  return true;
}

// The picture, as 32-bit rows for SetDIBitsToDevice.
std::vector<std::uint8_t> Bgrx;

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kScreenWidth, -kScreenHeight, 1, 32, BI_RGB};
    SetDIBitsToDevice(dc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, kScreenHeight, Bgrx.data(), &info,
                      DIB_RGB_COLORS);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND ShowPicture() {
  const std::vector<std::uint8_t> rgb = ScreenPattern();
  Bgrx.resize(rgb.size() / 3 * 4);
  for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    Bgrx[j] = rgb[i + 2];
    Bgrx[j + 1] = rgb[i + 1];
    Bgrx[j + 2] = rgb[i];
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = PictureProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kWindowClass, L"ShotBench", WS_POPUP | WS_VISIBLE, 0, 0, kScreenWidth,
                                kScreenHeight, nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(window);
  UpdateWindow(window);
  (void)WaitFor([&] {
    Pump();
    return GetForegroundWindow() == window;
  });
  return window;
}

// What the capture does without the rest: the screen's device context, a
// bitmap of the rectangle's size and one BitBlt into it.
void BareCopy(const RECT& r) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, r.right - r.left, -(r.bottom - r.top), 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  GdiFlush();
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

void PrintRow(const char* what, const Figures& f) {
  std::printf("%-34s %9.2f %9.2f %9.2f\n", what, f.median, f.low, f.high);
}

int CaptureFigures(HWND picture) {
  const RECT rect = *VisibleRect(picture);
  std::printf("== capture of a %ld x %ld window, %d each, interleaved (ms)\n", rect.right - rect.left,
              rect.bottom - rect.top, kCaptures);
  std::vector<double> real, bare;
  std::optional<ScreenPixels> image;
  for (int i = 0; i < kCaptures; ++i) {
    auto start = Clock::now();
    image = CaptureForegroundWindow();
    real.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    BareCopy(rect);
    bare.push_back(Milliseconds(Clock::now() - start));
  }
  if (!image || image->Width() != rect.right - rect.left) {
    std::printf("the capture did not take the picture's window\n");
    return 1;
  }
  std::printf("%-34s %9s %9s %9s\n", "", "median", "lowest", "highest");
  const Figures r = Summary(real), b = Summary(bare);
  PrintRow("CaptureForegroundWindow", r);
  PrintRow("bare BitBlt copy", b);
  std::printf("capture / bare copy: %.3fx (goal <= 1.2x)\n", r.median / b.median);

  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"shotbench.jpg";
  std::vector<double> encode;
  for (int i = 0; i < 10; ++i) {
    const auto start = Clock::now();
    WriteJpeg(image->View(), path);
    encode.push_back(Milliseconds(Clock::now() - start));
  }
  PrintRow("WriteJpeg of the 32-bit capture", Summary(encode));
  DeleteFileW(path.c_str());
  return 0;
}

// A visible top-level window of the process and class; with `saveDialog`,
// only the common save dialog.
HWND WindowOf(DWORD process, const wchar_t* windowClass, bool saveDialog = false) {
  struct Search {
    DWORD process;
    const wchar_t* windowClass;
    bool saveDialog;
    HWND found;
  } search{process, windowClass, saveDialog, nullptr};
  EnumWindows(
      [](HWND w, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t name[64];
        GetClassNameW(w, name, 64);
        if (owner == s.process && std::wstring(name) == s.windowClass && IsWindowVisible(w) &&
            (!s.saveDialog || GetDlgItem(w, kFileNameBox))) {
          s.found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND SaveDialogOf(DWORD process) { return WindowOf(process, L"#32770", true); }

int DialogFigures(HWND picture, std::wstring zandor) {
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(zandor.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    std::printf("cannot start Zandor.exe\n");
    return 1;
  }
  HWND main = nullptr;
  if (!WaitFor([&] { return (main = WindowOf(info.dwProcessId, ids::kMainClass)) != nullptr; })) {
    std::printf("Zandor's main window did not show\n");
    TerminateProcess(info.hProcess, 1);
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < kDialogs; ++i) {
    (void)WaitFor([&] {
      SetForegroundWindow(picture);
      Pump();
      return GetForegroundWindow() == picture;
    });
    const auto start = Clock::now();
    PostMessageW(main, WM_HOTKEY, ids::kScreenshotHotKeyId, MAKELPARAM(MOD_WIN, VK_UP));
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = SaveDialogOf(info.dwProcessId)) != nullptr; })) {
      std::printf("no save dialog\n");
      TerminateProcess(info.hProcess, 1);
      return 1;
    }
    times.push_back(Milliseconds(Clock::now() - start));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    (void)WaitFor([&] { return !IsWindow(dialog); });
  }
  std::printf("== Win+Up to the save dialog showing (ms)\n");
  std::printf("%-34s %9.2f\n", "the first, Zandor just started", times.front());
  std::printf("%-34s %9s %9s %9s\n", "", "median", "lowest", "highest");
  PrintRow("the other ones", Summary({times.begin() + 1, times.end()}));
  PostMessageW(main, WM_CLOSE, 0, 0);
  WaitForSingleObject(info.hProcess, 10000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}

}  // namespace
}  // namespace zandor::bench

int wmain(int argc, wchar_t** argv) {
  using namespace zandor::bench;
  HWND picture = ShowPicture();
  Sleep(500);  // let the picture reach the screen before the first copy
  Pump();
  int result = CaptureFigures(picture);
  if (result == 0 && argc > 1) result = DialogFigures(picture, argv[1]);
  DestroyWindow(picture);
  return result;
}
