/*
 * Shows the last four feed lines, newest on top, on two panels lying over each other. Without a
 * stepwise order a change is written whole to the covered panel, which is then raised, so the four
 * lines change at once. With one, the front panel's lines are rewritten in place, with a pause
 * between them. Both ways block the calling thread while they wait. FeedPanel::Register must run
 * before Feed::Create.
 */
#include "simgame/FeedPanel.h"

#include <algorithm>
#include <utility>

namespace simgame {
namespace {

constexpr int kFeedPanelIds[] = {100, 110};
constexpr int kFeedLineId = 101;  // 101 to 104, top line first

// 96-DPI pixels. The locator reads the lines at panel points (522, 19),
// (522, 38), (522, 58) and (522, 77): each line is centred on one.
constexpr int kLineLeft = 8;
constexpr int kLineHeight = 19;
constexpr int kLineCentres[] = {19, 38, 58, 77};

constexpr COLORREF kLineColor = RGB(226, 228, 210);
constexpr COLORREF kNewestLineColor = RGB(255, 214, 110);

constexpr wchar_t kPanelClass[] = L"SimGameFeedPanel";

// The line written at `step` (0 to 3) of a stepwise change.
int StepLine(StepwiseOrder order, int step) {
  switch (order) {
    case StepwiseOrder::kBottomFirst:
      return 3 - step;
    case StepwiseOrder::kShiftThenTop:
      return (step + 1) % 4;
    case StepwiseOrder::kTopFirst:
    case StepwiseOrder::kNone:
      break;
  }
  return step;
}

}  // namespace

void FeedPanel::Register() { ChildWindow::Register(kPanelClass, kPanelColor); }

void FeedPanel::Create(HWND parent, int width, UINT dpi, int id) {
  // The panels overlap completely, so WS_CLIPSIBLINGS is needed to keep the covered one from
  // painting over the front one while it is being written.
  ChildWindow::Create(kPanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                      {0, 0, width, Scaled(kFeedPanelHeight, dpi)}, parent, id);
  font_.reset(CreateFontW(-Scaled(15, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                          L"Tahoma"));
  for (int i = 0; i < 4; ++i) {
    const int top = Scaled(kLineCentres[i] - kLineHeight / 2, dpi);
    lines_[i] = CreateWindowExW(
        0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, Scaled(kLineLeft, dpi),
        top, width - 2 * Scaled(kLineLeft, dpi), Scaled(kLineHeight, dpi), Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFeedLineId + i)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(lines_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
}

void FeedPanel::Write(const std::array<std::wstring, 4>& texts) {
  for (int i = 0; i < 4; ++i) WriteLine(i, texts[i]);
}

void FeedPanel::WriteLine(int i, const std::wstring& text) { SetWindowTextW(lines_[i], text.c_str()); }

LRESULT FeedPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CTLCOLORSTATIC) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    // The newest text is always in the top line, so its control ID is enough to choose the colour.
    const bool newest = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kFeedLineId;
    SetTextColor(dc, newest ? kNewestLineColor : kLineColor);
    SetBkColor(dc, kPanelColor);
    return GetClassLongPtrW(Handle(), GCLP_HBRBACKGROUND);
  }
  return ChildWindow::OnMessage(msg, wParam, lParam);
}

void Feed::Create(HWND parent, int width, UINT dpi, StepwiseOrder stepwise, int gapMs) {
  stepwise_ = stepwise;
  gapMs_ = gapMs;
  panels_[0].Create(parent, width, dpi, kFeedPanelIds[0]);
  panels_[1].Create(parent, width, dpi, kFeedPanelIds[1]);
  // Makes the order on screen agree with front_, by which Write finds the covered panel.
  SetWindowPos(panels_[front_].Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Feed::Push(const std::vector<std::wstring>& lines) {
  for (size_t k = 0; k < lines.size(); ++k) {
    // The oldest text falls off the end. Of more than four lines pushed at once, the last four
    // remain.
    std::shift_right(texts_.begin(), texts_.end(), 1);
    texts_[0] = lines[k];
    // Written line by line, a game writes each catch of a burst on its own,
    // one after another.
    if (stepwise_ != StepwiseOrder::kNone) {
      // Each stepwise write has three pauses of its own, so two lines with a gap of 20 ms take 3 +
      // 1 + 3 pauses, 140 ms.
      if (k > 0) Sleep(static_cast<DWORD>(gapMs_));
      WriteStepwise(texts_);
    }
  }
  // A whole burst becomes a single swap that shows only its final state.
  if (stepwise_ == StepwiseOrder::kNone) Show();
}

void Feed::Set(std::array<std::wstring, 4> texts) {
  texts_ = std::move(texts);
  Show();
}

void Feed::MoveTo(int top) {
  // Both panels move, or the next swap would bring the feed up at the old place.
  for (FeedPanel& panel : panels_) {
    SetWindowPos(panel.Handle(), nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// texts_ is kept, so Show can bring the lines back.
void Feed::Blank() { Write({}); }

void Feed::Show() { Write(texts_); }

void Feed::Write(const std::array<std::wstring, 4>& texts) {
  if (stepwise_ != StepwiseOrder::kNone) {
    WriteStepwise(texts);
    return;
  }
  const auto sinceSwap = std::chrono::steady_clock::now() - lastSwap_;
  if (sinceSwap < kSwapGap) {
    // Rounded up: with 3.2 ms left it asks for 4, as 3 would end before the gap is over.
    Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(kSwapGap - sinceSwap).count()));
  }
  FeedPanel& back = panels_[1 - front_];
  back.Write(texts);
  // Raised only once all four lines are written; earlier, its old texts would show.
  SetWindowPos(back.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  front_ = 1 - front_;
  // Taken after any wait and the swap, so the gap counts from when this panel came up.
  lastSwap_ = std::chrono::steady_clock::now();
}

void Feed::WriteStepwise(const std::array<std::wstring, 4>& texts) {
  for (int step = 0; step < 4; ++step) {
    if (step > 0) Sleep(static_cast<DWORD>(gapMs_));
    const int line = StepLine(stepwise_, step);
    panels_[front_].WriteLine(line, texts[line]);
  }
}

}  // namespace simgame
