/*
 * Pairs left button presses with releases, keeps the resulting clicks and shows them as a line of
 * text and as crosses. A change to the clicks is followed by Update, which rebuilds the text,
 * makes it the window's own text and asks for a repaint; Paint draws from what is stored and
 * changes nothing. Middle button messages take a separate way, through a counter to a child label.
 * Register comes before Create.
 */
#include "simgame/ClickTarget.h"

#include <windowsx.h>

#include "simgame/SimGameProtocol.h"

namespace simgame {
namespace {

// 96-DPI pixels: the middle button's label, in the lower right corner.
constexpr int kMiddleLabelWidth = 200;
constexpr int kMiddleLabelHeight = 18;
constexpr int kTargetMargin = 8;

constexpr COLORREF kWaterColor = RGB(206, 230, 242);
constexpr COLORREF kWaterTextColor = RGB(30, 50, 70);
constexpr COLORREF kMarkColor = RGB(200, 40, 40);

constexpr wchar_t kTargetClass[] = L"SimGameClickTarget";

// Keeps BeginPaint and EndPaint paired even when the painting throws. BeginPaint also validates
// the window; without it the system would go on sending WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &paint_); }
  ~PaintScope() { EndPaint(hwnd_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return paint_.hdc; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
};

}  // namespace

void ClickTarget::Register() { ChildWindow::Register(kTargetClass, kWaterColor); }

void ClickTarget::Create(HWND parent, const RECT& rect, UINT dpi) {
  // The font and pen are made before the window, so that no WM_PAINT can find them missing. The
  // negative height asks for the height of the characters, without the internal leading.
  font_.reset(CreateFontW(-Scaled(13, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                          L"Tahoma"));
  pen_.reset(CreatePen(PS_SOLID, 2, kMarkColor));
  // Clipped by its label, which its own painting would otherwise cover.
  ChildWindow::Create(kTargetClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, kClickTargetId);
  const int width = Scaled(kMiddleLabelWidth, dpi);
  const int height = Scaled(kMiddleLabelHeight, dpi);
  // Placed from the lower right corner in the target's own client pixels: at 96 DPI in a target
  // 500 wide, the left edge is 500 - 8 - 200 = 292.
  middleLabel_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX,
                                 rect.right - rect.left - Scaled(kTargetMargin, dpi) - width,
                                 rect.bottom - rect.top - Scaled(kTargetMargin, dpi) - height, width, height,
                                 Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMiddleButtonId)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(middleLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  Update();
  UpdateMiddle();
}

void ClickTarget::Clear() {
  clicks_.clear();
  down_.reset();
  middleMessages_ = 0;
  Update();
  UpdateMiddle();
}

void ClickTarget::Update() {
  // A click at 10,20 without flags and one at 30,40 with MK_LBUTTON in its press give "Щелчки: 2
  // 10,20 30,40/1".
  text_ = L"Щелчки: " + std::to_wstring(clicks_.size());
  for (const Click& c : clicks_) {
    text_ += L' ' + std::to_wstring(c.at.x) + L',' + std::to_wstring(c.at.y);
    if (c.flags) text_ += L"/" + std::to_wstring(c.flags);
  }
  SetWindowTextW(Handle(), text_.c_str());
  // The background is erased as well, because Paint draws its text transparently and the old count
  // would show through.
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ClickTarget::UpdateMiddle() {
  SetWindowTextW(middleLabel_, (L"Средняя кнопка: " + std::to_wstring(middleMessages_)).c_str());
}

void ClickTarget::Paint() {
  PaintScope paint(Handle());
  const HDC dc = paint.Dc();
  RECT box;
  GetClientRect(Handle(), &box);
  InflateRect(&box, -8, -6);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kWaterTextColor);
  {
    zandor::win::SelectedObject font(dc, font_.get());
    DrawTextW(dc, text_.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
  }
  zandor::win::SelectedObject pen(dc, pen_.get());
  for (const Click& c : clicks_) {
    const POINT p = c.at;
    MoveToEx(dc, p.x - 4, p.y - 4, nullptr);
    // LineTo stops short of its end point, hence +5 against the -4 of the start.
    LineTo(dc, p.x + 5, p.y + 5);
    MoveToEx(dc, p.x + 4, p.y - 4, nullptr);
    LineTo(dc, p.x - 5, p.y + 5);
  }
}

LRESULT ClickTarget::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The window class has no CS_DBLCLKS, so the second press of a double click arrives here too
    // and counts as a click of its own.
    case WM_LBUTTONDOWN:
      // Clicks are posted with any coordinates, negative ones too.
      down_ = Click{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam};
      return 0;
    case WM_LBUTTONUP:
      // Only a release at exactly the point of the press counts: down at 10,20 and up at 11,20
      // adds nothing.
      if (down_ && down_->at.x == GET_X_LPARAM(lParam) && down_->at.y == GET_Y_LPARAM(lParam)) {
        clicks_.push_back({down_->at, down_->flags | wParam});
        Update();
      }
      // Dropped whether it matched or not, so one press makes at most one click.
      down_.reset();
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // Messages are counted, not clicks: a press and its release add two.
      ++middleMessages_;
      UpdateMiddle();
      return 0;
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), kWaterTextColor);
      SetBkColor(reinterpret_cast<HDC>(wParam), kWaterColor);
      // The brush fills the label around its text, while SetBkColor covers only what lies behind
      // the letters; both must be the water's colour.
      return GetClassLongPtrW(Handle(), GCLP_HBRBACKGROUND);
    case WM_PAINT:
      Paint();
      return 0;
  }
  return ChildWindow::OnMessage(msg, wParam, lParam);
}

}  // namespace simgame
