// SPDX-License-Identifier: MIT
// Geometry in device units, and the device's grid that window rectangles
// are kept on.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/display/rect.h"

namespace tav::core {

using display::ceil_div;
using display::floor_div;
using display::intersect;
using display::Point;
using display::Rect;
using display::Size;
using display::unite;

// Rounds down, and up, to a whole step of the grid. Worked out in 64 bits:
// at the ends of the coordinate range the step beyond is clamped to it.
inline LONG snap_down(LONG v, LONG step)
{
  return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { floor_div(v, step) } * step, INT32_MIN, INT32_MAX));
}
inline LONG snap_up(LONG v, LONG step)
{
  return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { ceil_div(v, step) } * step, INT32_MIN, INT32_MAX));
}

// Snaps a rectangle outward to whole steps of the grid.
inline Rect snap_to_grid(Rect const& r, Size grid)
{
  return { snap_down(r.left, grid.width), snap_down(r.bottom, grid.height), snap_up(r.right, grid.width),
    snap_up(r.top, grid.height) };
}

}
