#pragma once

// The base of the game's own child windows: the two feed panels and the
// click target. They are not zandor::win::Form windows: a form is a top-level
// window that the system places, sized from a fixed 96-DPI client size, with
// no control ID and only standard controls in its table. These stand at
// places and sizes taken from the game's client area, carry the control IDs
// that readers look for, and colour their statics or paint and take the
// mouse themselves; so each keeps a small window class, on this base.

#include <windows.h>

namespace simgame {

// 96-DPI pixels at `dpi`.
inline int Scaled(int pixels96, UINT dpi) { return MulDiv(pixels96, static_cast<int>(dpi), 96); }

class ChildWindow {
 public:
  ChildWindow() = default;
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;
  virtual ~ChildWindow() = default;

  HWND Handle() const { return hwnd_; }

 protected:
  // The class keeps its brush for the program's life.
  static void Register(const wchar_t* className, COLORREF background);
  void Create(const wchar_t* className, DWORD style, const RECT& rect, HWND parent, int id);

  // Unhandled messages go to DefWindowProcW.
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  // Takes `this` at WM_NCCREATE, keeps it in GWLP_USERDATA and hands every
  // message to OnMessage. No exception gets past it into the system.
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

  HWND hwnd_ = nullptr;
};

}  // namespace simgame
