// SPDX-License-Identifier: MIT
#include "platform/display/x11/screen_place.h"

#include <algorithm>

namespace tav::display::x11 {

// Maps rectangles between the desktop's upward y and the downward y of screen and buffer by
// measuring tops from the work area's height: with work.y 30, work.h 1000 and a top of 900, the
// screen y is 130 and the buffer row 100.
ScreenRect to_screen(WorkArea const& work, Rect const& r)
{
  auto const clamp16 = [](long v) { return static_cast<short>(std::clamp<long>(v, -32768, 32767)); };
  auto const size16 = [](long v) { return static_cast<unsigned short>(std::clamp<long>(v, 1, 32767)); };
  return { clamp16(static_cast<long>(work.x) + r.left), clamp16(static_cast<long>(work.y) + work.h - r.top),
    size16(r.width()), size16(r.height()) };
}

Rect from_screen(WorkArea const& work, int x, int y, int w, int h)
{
  LONG const left = x - work.x;
  LONG const top = work.h - (y - work.y);
  return { left, top - h, left + w, top };
}

raster::PixelRect in_buffer(WorkArea const& work, Rect const& r)
{
  return { r.left, work.h - r.top, r.width(), r.height() };
}

}
