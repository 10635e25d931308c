#pragma once

// The base of our forms: a top-level window whose standard child controls are
// laid out from a table in 96-DPI pixels and scaled for the window's DPI.
// Exceptions that leave a handler end at the window procedure, which shows
// the standard error box; the message loop goes on.

#include <windows.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Timer.h"
#include "UniqueHandle.h"
#include "WindowPlace.h"

namespace zandor::win {

struct ControlSpec {
  int id;
  const wchar_t* className;  // WC_STATICW, WC_BUTTONW, WC_EDITW, WC_COMBOBOXW
  DWORD style;               // added to WS_CHILD | WS_VISIBLE
  DWORD exStyle;
  const wchar_t* text;
  int left, top, width, height;  // 96-DPI pixels, client coordinates
  int listHeight = 0;            // drop-down lists: room for the opened list
};

// Static controls are labels: they size themselves to their text.
bool IsLabel(const ControlSpec& layout);

struct FormSpec {
  const wchar_t* className;
  const wchar_t* caption;
  DWORD style;
  DWORD exStyle;
  int clientWidth, clientHeight;  // 96-DPI pixels
  COLORREF background;            // CLR_INVALID: the system button face
  std::span<const ControlSpec> controls;
};

class Form {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  HWND Handle() const { return hwnd_; }
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

  // The outer frame in screen pixels; for a minimised or maximised window,
  // that of the place it is restored to.
  RECT RestoredFrame() const;
  POINT TopLeft() const;
  int Left() const { return TopLeft().x; }
  int Top() const { return TopLeft().y; }
  // Maximised, or minimised from maximised.
  bool Maximized() const;

  // Puts the window at a place read from key.ini: the frame's top-left
  // corner for a window of fixed size, the whole frame for a resizable one.
  // A place that lies on no monitor is taken, for this run, onto the nearest
  // monitor's work area.
  void PlaceAt(const Place& stored);
  void PlaceAt(POINT storedTopLeft);
  // What goes back to key.ini: the stored place while the window stands where
  // PlaceAt put it, so that it returns there once its monitor is back;
  // otherwise its restored frame.
  Place PlaceToStore() const;

  bool Showing() const { return IsWindowVisible(hwnd_) != FALSE; }

  // Sets a control's text; a label then fits its width to the text.
  void SetControlText(int id, std::wstring_view text);

  // The client area this many 96-DPI pixels taller than the design's, for a
  // line that shows only when there is something to say.
  void SetExtraHeight(int pixels96);

  // Shows the window over its owner, which is disabled meanwhile, and runs
  // the messages until EndModal; then hides it.
  void ShowModal();
  void EndModal() { modal_ = false; }

 protected:
  explicit Form(const FormSpec& design) : design_(design) {}

  // Builds the window and its controls, calls Loaded, then FormCreate.
  void Create(HWND owner);
  virtual void Loaded() {}  // fill the controls' design-time content
  virtual void FormCreate() {}
  // After the controls were laid out again for a new DPI (WM_DPICHANGED),
  // which was `oldDpi`.
  virtual void DpiChanged(UINT /*oldDpi*/) {}

  // The form's own messages; unhandled ones go to DefWindowProcW.
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND, decoded: the control or menu item, and the notification
  // (0 for a menu item).
  virtual void OnCommand(int /*id*/, int /*code*/) {}

  UINT Dpi() const { return dpi_; }
  // 96-DPI pixels in the window's pixels now.
  int Scale(int pixels96) const { return MulDiv(pixels96, static_cast<int>(dpi_), 96); }

 private:
  friend class Timer;
  // The timers of the window (Timer.h), kMaxTimers at most: the id is the
  // slot's number.
  static constexpr size_t kMaxTimers = 4;
  UINT_PTR AddTimer(Timer& timer);
  void RemoveTimer(UINT_PTR id) { timers_[id - 1] = nullptr; }  // an id AddTimer gave

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  const ControlSpec* SpecOf(HWND control) const;
  void OnActivate(bool active);
  LRESULT DefaultButton() const;
  void ApplyDpi(UINT dpi);
  void FitFrame();
  void LayOutControl(const ControlSpec& layout);
  bool Resizable() const { return (design_.style & WS_THICKFRAME) != 0; }

  const FormSpec& design_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  int extraHeight_ = 0;
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
  bool modal_ = false;
  UniqueFont font_;
  UniqueBrush background_;
  std::optional<Place> placing_;  // while PlaceAt moves the window
  std::optional<Place> stored_;   // the place PlaceAt was given
  Place placed_;                  // and where the window then stood
  std::array<Timer*, kMaxTimers> timers_{};
};

// Runs the message loop until WM_QUIT, with keyboard navigation in the forms.
int RunMessageLoop(std::initializer_list<const Form*> forms);

}  // namespace zandor::win
