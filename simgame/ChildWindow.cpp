/*
 * Ties a window to the C++ object behind it. Create passes `this` to the system, WndProc stores it
 * with the window at WM_NCCREATE, and later messages reach the object's virtual OnMessage. The
 * class must be registered before Create, and the object must outlive its window at the same
 * address, since the window holds a bare pointer.
 */
#include "simgame/ChildWindow.h"

#include <exception>
#include <stdexcept>

#include "win/ErrorBox.h"

namespace simgame {

void ChildWindow::Register(const wchar_t* className, COLORREF background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(background);
  wc.lpszClassName = className;
  if (!RegisterClassExW(&wc)) throw std::runtime_error("RegisterClassExW failed");
}

void ChildWindow::Create(const wchar_t* className, DWORD style, const RECT& rect, HWND parent, int id) {
  // For a child window the menu argument carries the control ID.
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  CreateWindowExW(0, className, L"", style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, menu, GetModuleHandleW(nullptr), this);
  // WndProc sets hwnd_ while CreateWindowExW is still running, so OnMessage can use it for
  // WM_CREATE already.
  if (!hwnd_) throw std::runtime_error("CreateWindowExW failed");
}

LRESULT ChildWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK ChildWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  ChildWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<ChildWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages sent before WM_NCCREATE have no object yet.
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  try {
    return self->OnMessage(msg, wParam, lParam);
  } catch (const std::exception& e) {
    zandor::win::ShowErrorBox(hwnd, e);
    return 0;
  }
}

}  // namespace simgame
