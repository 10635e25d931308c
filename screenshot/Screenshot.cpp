#include "Screenshot.h"

#include <cstdint>
#include <optional>

#include "screenshot/ForegroundLock.h"
#include "screenshot/JpegWriter.h"
#include "screenshot/ScreenCapture.h"

namespace zandor {
namespace {

OSVERSIONINFOA WindowsVersion{};

// Sets the flag for its scope, so it is cleared on every way out.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// Windows 98, Me and NT 5 on refuse SetForegroundWindow to a program that
// does not own the foreground; joining the foreground thread's input, or
// lifting the lock timeout for a moment, gets past that.
bool HasForegroundLock() {
  const OSVERSIONINFOA& v = WindowsVersion;
  return (v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion > 4) ||
         (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
          (v.dwMajorVersion > 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion > 0)));
}

DWORD ThreadOf(HWND window) { return GetWindowThreadProcessId(window, nullptr); }

std::optional<std::uint32_t> ForegroundLockTimeout() {
  DWORD timeout = 0;
  if (!SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0)) return std::nullopt;
  return timeout;
}

// Set for the moment only: no WM_SETTINGCHANGE to every top-level window
// (a hung one among them), nothing written to the user's profile.
void SetForegroundLockTimeout(std::uint32_t timeout) {
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(timeout)),
                        0);
}

}  // namespace

void ReadWindowsVersion() {
  WindowsVersion = {sizeof WindowsVersion};
  // Without a compatibility manifest Windows 8.1 and later report 6.2: still
  // NT above 4, which is all that is asked of it.
  GetVersionExA(&WindowsVersion);
}

void TakeScreenshot(HWND mainWindow, TSaveDialog& saveDialog, bool& busy) {
  // Win+Up again while the dialog is open would start a capture of the
  // dialog inside this one, and its end would clear the flag too early.
  if (busy) return;
  const BusyScope scope(busy);
  const std::optional<ScreenPixels> capture = CaptureForegroundWindow();
  if (!capture) return;
  ForceForegroundWindow(mainWindow);  // the dialog follows either way
  if (saveDialog.Execute(mainWindow)) WriteJpeg(capture->View(), saveDialog.FileName());
}

bool ForceForegroundWindow(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (window == GetForegroundWindow()) return true;
  if (HasForegroundLock()) {
    bool done = false;
    const HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = ThreadOf(foreground);
    const DWORD windowThread = ThreadOf(window);
    // Joined to a hung thread's input, ours can stall with it: a hung window
    // in front leaves only the lock timeout.
    if (!IsHungAppWindow(foreground) && AttachThreadInput(windowThread, foregroundThread, TRUE)) {
      BringWindowToTop(window);
      SetForegroundWindow(window);
      AttachThreadInput(windowThread, foregroundThread, FALSE);
      done = GetForegroundWindow() == window;
    }
    if (!done) {
      WithForegroundLockLifted(ForegroundLockTimeout, SetForegroundLockTimeout, [window] {
        BringWindowToTop(window);
        SetForegroundWindow(window);
      });
    }
  } else {
    BringWindowToTop(window);
    SetForegroundWindow(window);
  }
  return GetForegroundWindow() == window;
}

}  // namespace zandor
