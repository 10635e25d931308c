#pragma once

// Where a place stored in key.ini puts a window on the monitors there are
// now, and how the system's other coordinates and scales lead back to the
// stored ones. No Windows header: the monitors come in as rectangles, so the
// rules read and test without a screen.

#include <optional>
#include <span>

namespace zandor::win {

// Pixels; right and bottom lie just outside, as in RECT.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Rect&) const = default;
};

// A window's outer frame by its corner and size, as key.ini holds it: any
// 32-bit values, whose far edges may lie beyond 32 bits.
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Place&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Monitor {
  Rect area;  // the whole monitor, screen pixels
  Rect work;  // the same less the task bar and other bars docked at its edges
};

// Where a window stored at `stored` goes in this run. Where any part of it
// lies on a monitor, there, unchanged: a window half off the screen still
// shows and can be dragged back. On none (its monitor is gone, or the
// monitors were rearranged), onto the work area of the nearest monitor,
// moved no further than it must to lie within it, its top-left corner first
// where it is larger; its size stays. With no monitor known it stays.
Place PlaceOnMonitors(const Place& stored, std::span<const Monitor> monitors);

// A place in workspace coordinates (the restored place that
// GetWindowPlacement gives, relative to the work area of the window's
// monitor: off by the task bar when that stands at the top or left) in
// screen coordinates.
Rect ScreenFromWorkspace(const Rect& workspace, const Monitor& monitor);

// The frame a window takes when its DPI changes. Moved by the player onto a
// monitor of another scale, the system's suggestion: the frame scaled. While
// it is being put at a stored place (`placing`), it stays there: that place
// was measured in the pixels of the monitor it lies on, and scaling it again
// would grow or shrink it at every start. A window of fixed size then has its
// design's size at the new DPI (`fixedSize`); a resizable one (no
// `fixedSize`) the stored size.
Place FrameForNewDpi(const Place& suggested, const std::optional<Place>& placing,
                     const std::optional<Size>& fixedSize);

// A length the player set (a column's width), from one DPI to another;
// rounded half away from zero, as MulDiv rounds.
int ScaleLength(int pixels, int fromDpi, int toDpi);

}  // namespace zandor::win
