#include "WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace zandor::win {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The gap between two rectangles along one axis; 0 where they overlap on it.
int64_t Gap(int aFrom, int aTo, int bFrom, int bTo) {
  if (aTo <= bFrom) return int64_t{bFrom} - aTo;
  if (bTo <= aFrom) return int64_t{aFrom} - bTo;
  return 0;
}

int64_t SquaredDistance(const Rect& a, const Rect& b) {
  const int64_t dx = Gap(a.left, a.right, b.left, b.right);
  const int64_t dy = Gap(a.top, a.bottom, b.top, b.bottom);
  return dx * dx + dy * dy;
}

// The start of a span of `length` moved as little as it must to lie within
// [from, to); its start wins where it does not fit.
int Within(int start, int length, int from, int to) { return std::max(from, std::min(start, to - length)); }

}  // namespace

Rect PlaceOnMonitors(const Rect& stored, std::span<const Monitor> monitors) {
  if (monitors.empty()) return stored;
  for (const Monitor& m : monitors) {
    if (Overlap(stored, m.area)) return stored;
  }
  const Monitor* nearest = &monitors.front();
  for (const Monitor& m : monitors) {
    if (SquaredDistance(stored, m.area) < SquaredDistance(stored, nearest->area)) nearest = &m;
  }
  const Rect& work = nearest->work;
  const int left = Within(stored.left, stored.Width(), work.left, work.right);
  const int top = Within(stored.top, stored.Height(), work.top, work.bottom);
  return {left, top, left + stored.Width(), top + stored.Height()};
}

Rect ScreenFromWorkspace(const Rect& workspace, const Monitor& monitor) {
  const int dx = monitor.work.left - monitor.area.left;
  const int dy = monitor.work.top - monitor.area.top;
  return {workspace.left + dx, workspace.top + dy, workspace.right + dx, workspace.bottom + dy};
}

Rect FrameForNewDpi(const Rect& suggested, const std::optional<Rect>& placing,
                    const std::optional<Size>& fixedSize) {
  if (!placing) return suggested;
  if (!fixedSize) return *placing;
  return {placing->left, placing->top, placing->left + fixedSize->width, placing->top + fixedSize->height};
}

int ScaleLength(int pixels, int fromDpi, int toDpi) {
  if (fromDpi <= 0 || toDpi <= 0) return pixels;
  const int64_t scaled = int64_t{pixels} * toDpi;
  const int64_t half = fromDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / fromDpi : -((-scaled + half) / fromDpi));
}

}  // namespace zandor::win
