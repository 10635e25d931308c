#include "ClickMacros.h"

#include <shellscalingapi.h>

#include <string>

#include "game/GameLocator.h"
#include "game/GameWindow.h"
#include "settings/IniFile.h"
#include "settings/IniInteger.h"
#include "tapline/HookMessages.h"

namespace zandor {
namespace {

// The child of the game window that takes the clicks, at this point of the
// game's client area (its 96-DPI pixels).
constexpr POINT kClickTargetPoint{1, 110};
constexpr DWORD kBeepHz = 1000;
constexpr DWORD kBeepMs = 20;
constexpr UINT kReplayDelayMs = 100;

// The game's click target, or null when the game has no child there.
HWND ClickTargetOf(const FoundGame& game) {
  if (!game.window) return nullptr;
  const GameViewScope scope(game.view);
  const HWND target = ChildWindowFromPoint(game.window, kClickTargetPoint);
  return target == game.window ? nullptr : target;
}

// The keys are typed into the game, not into our own windows: the state of
// our thread's input queue (GetKeyState) would not see them on Windows.
bool IsHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The hook reports physical screen pixels, and our own thread measures the
// target in them too: the offset goes into the game's own pixels. (Wine 8
// does not stretch DPI-unaware windows: such a game measures its size in
// physical pixels there.)
ClickPoint ToGamePixels(const FoundGame& game, ClickPoint offset) {
  UINT monitorDpi = 0;
  UINT unused = 0;
  if (FAILED(GetDpiForMonitor(MonitorFromWindow(game.window, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI,
                              &monitorDpi, &unused))) {
    monitorDpi = 0;
  }
  return ToGamePixels(offset, game.view, static_cast<int>(GetDpiForWindow(game.window)),
                      static_cast<int>(monitorDpi));
}

// The point of a slot (1 to 3) under a game window title. Writing throws
// EIniFileException when refused; any other slot writes nothing.
void WriteClickPoint(int32_t x, int32_t y, int32_t slot, const std::string& section) {
  TIniFile ini(SettingsPath());
  if (const auto keys = KeysOfSlot(slot)) {
    ini.WriteInteger(section, keys->x, x);
    ini.WriteInteger(section, keys->y, y);
  }
}

// A missing key or a value that is no integer leaves x or y as it was. True
// when the slot exists and both keys held an integer.
bool ReadClickPoint(int32_t& x, int32_t& y, int32_t slot, const std::string& section) {
  TIniFile ini(SettingsPath());
  const auto keys = KeysOfSlot(slot);
  if (!keys) return false;
  const auto storedX = ParseIniInteger(ini.ReadString(section, keys->x, ""));
  const auto storedY = ParseIniInteger(ini.ReadString(section, keys->y, ""));
  x = storedX.value_or(x);
  y = storedY.value_or(y);
  return storedX && storedY;
}

void RecordClickPoint(HWND top, LPARAM position) {
  const FoundGame game = FindGame(top);
  const int32_t slot = ChooseSlot(IsHeld(VK_NUMPAD1), IsHeld(VK_NUMPAD2), IsHeld(VK_NUMPAD3));
  const HWND clickTarget = ClickTargetOf(game);
  // Without the game or its click target there is nothing to measure from.
  if (!game.window || !clickTarget) return;
  RECT target{};
  GetWindowRect(clickTarget, &target);
  const std::string title = ReadWindowText(game.window);
  const ClickPoint at = UnpackScreenPoint(static_cast<uint32_t>(position));
  const ClickPoint offset = ToGamePixels(game, {at.x - target.left, at.y - target.top});
  WriteClickPoint(offset.x, offset.y, slot, title);
  Beep(kBeepHz, kBeepMs);
}

void ReplayClick(HWND top, int32_t slot) {
  const FoundGame game = FindGame(top);
  if (!game.window) return;
  const std::string title = ReadWindowText(game.window);
  // A slot that names none, or has no point under this title (points of
  // other titles are never used): no click.
  int32_t x = 0;
  int32_t y = 0;
  if (!ReadClickPoint(x, y, slot, title)) return;
  const HWND target = ClickTargetOf(game);
  if (!target) return;
  const auto point = static_cast<LPARAM>(PackClientPoint({x, y}));
  PostMessageW(target, WM_LBUTTONDOWN, 0, point);
  PostMessageW(target, WM_LBUTTONUP, 0, point);
}

}  // namespace

ClickMacros::ClickMacros(win::Form& main, const bool& screenshotBusy)
    : main_(main),
      screenshotBusy_(screenshotBusy),
      replayTimer_(main, this, [](void* m) { static_cast<ClickMacros*>(m)->OnReplayDue(); }) {}

void ClickMacros::OnHookNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == tapline::kRecord) RecordClickPoint(Main(), lParam);
  if (wParam == tapline::kReplay && !screenshotBusy_) {
    due_.push_back(static_cast<int32_t>(static_cast<uint32_t>(lParam)));
    if (due_.size() == 1) replayTimer_.Start(kReplayDelayMs);
  }
}

void ClickMacros::OnReplayDue() {
  replayTimer_.Stop();
  if (due_.empty()) return;
  const int32_t slot = due_.front();
  due_.pop_front();
  if (!due_.empty()) replayTimer_.Start(kReplayDelayMs);
  // A capture that began meanwhile has the dialog open: no click then either.
  if (!screenshotBusy_) ReplayClick(Main(), slot);
}

void ClickMacros::Stop() { replayTimer_.Stop(); }

}  // namespace zandor
