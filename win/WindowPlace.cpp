#include "WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace zandor::win {
namespace {

// A span along one axis, in 64 bits: a stored corner plus its size may
// overflow 32.
struct Span {
  int64_t from, to;
};

Span Across(const Place& p) { return {p.left, int64_t{p.left} + p.width}; }
Span Down(const Place& p) { return {p.top, int64_t{p.top} + p.height}; }
Span Across(const Rect& r) { return {r.left, r.right}; }
Span Down(const Rect& r) { return {r.top, r.bottom}; }

bool Overlap(Span a, Span b) { return a.from < b.to && b.from < a.to; }

// The gap between two spans; 0 where they overlap.
int64_t Gap(Span a, Span b) {
  if (a.to <= b.from) return b.from - a.to;
  if (b.to <= a.from) return a.from - b.to;
  return 0;
}

int64_t SquaredDistance(const Place& p, const Rect& r) {
  const int64_t dx = Gap(Across(p), Across(r));
  const int64_t dy = Gap(Down(p), Down(r));
  return dx * dx + dy * dy;
}

// The start of `span` moved as little as it must to lie within `room`; its
// start wins where it does not fit. Lies between the two starts.
int Within(Span span, Span room) {
  return static_cast<int>(std::max(room.from, std::min(span.from, room.to - (span.to - span.from))));
}

}  // namespace

Place PlaceOnMonitors(const Place& stored, std::span<const Monitor> monitors) {
  if (monitors.empty()) return stored;
  for (const Monitor& m : monitors) {
    if (Overlap(Across(stored), Across(m.area)) && Overlap(Down(stored), Down(m.area))) return stored;
  }
  const Monitor* nearest = &monitors.front();
  for (const Monitor& m : monitors) {
    if (SquaredDistance(stored, m.area) < SquaredDistance(stored, nearest->area)) nearest = &m;
  }
  return {Within(Across(stored), Across(nearest->work)), Within(Down(stored), Down(nearest->work)),
          stored.width, stored.height};
}

Rect ScreenFromWorkspace(const Rect& workspace, const Monitor& monitor) {
  const int dx = monitor.work.left - monitor.area.left;
  const int dy = monitor.work.top - monitor.area.top;
  return {workspace.left + dx, workspace.top + dy, workspace.right + dx, workspace.bottom + dy};
}

Place FrameForNewDpi(const Place& suggested, const std::optional<Place>& placing,
                     const std::optional<Size>& fixedSize) {
  if (!placing) return suggested;
  if (!fixedSize) return *placing;
  return {placing->left, placing->top, fixedSize->width, fixedSize->height};
}

int ScaleLength(int pixels, int fromDpi, int toDpi) {
  if (fromDpi <= 0 || toDpi <= 0) return pixels;
  const int64_t scaled = int64_t{pixels} * toDpi;
  const int64_t half = fromDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / fromDpi : -((-scaled + half) / fromDpi));
}

}  // namespace zandor::win
