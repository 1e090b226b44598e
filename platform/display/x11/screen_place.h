// SPDX-License-Identifier: MIT
// Where the desktop's rectangles are on the X screen and in the buffer.
// The desktop is the work area: its origin at the work area's lower-left
// corner, y upward; the screen's origin is its upper-left corner, y
// downward, and X takes places as 16-bit numbers; the buffer holds the
// whole work area, its rows downward from the work area's top.
#pragma once

#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/rect.h"
#include "platform/display/x11/work_area.h"

namespace tav::display::x11 {

// A place on the screen as X takes it: a corner in 16 bits, a size of 1
// to 32,767 pixels each way.
struct ScreenRect {
  short x { 0 };
  short y { 0 };
  unsigned short w { 1 };
  unsigned short h { 1 };
  friend bool operator==(ScreenRect const&, ScreenRect const&) = default;
};

// The desktop rectangle on the screen, clamped to what X can take.
ScreenRect to_screen(WorkArea const& work, Rect const& r);
// The screen's rectangle (a window's corner and size as X reports them)
// on the desktop.
Rect from_screen(WorkArea const& work, int x, int y, int w, int h);
// The desktop rectangle in the buffer's rows.
raster::PixelRect in_buffer(WorkArea const& work, Rect const& r);

}
