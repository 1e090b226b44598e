// Geometry in device units, and the device's grid that window rectangles
// are kept on.
#pragma once

#include "platform/display/rect.h"

namespace tav::core {

using display::ceil_div;
using display::floor_div;
using display::intersect;
using display::Point;
using display::Rect;
using display::Size;
using display::unite;

// Snaps a rectangle outward to whole steps of the grid.
inline Rect snap_to_grid(Rect const& r, Size grid)
{
  return { floor_div(r.left, grid.width) * grid.width, floor_div(r.bottom, grid.height) * grid.height,
    ceil_div(r.right, grid.width) * grid.width, ceil_div(r.top, grid.height) * grid.height };
}

// Rounds down, and up, to a whole step of the grid.
inline LONG snap_down(LONG v, LONG step)
{
  return floor_div(v, step) * step;
}
inline LONG snap_up(LONG v, LONG step)
{
  return ceil_div(v, step) * step;
}

}
