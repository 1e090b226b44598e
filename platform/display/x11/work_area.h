// SPDX-License-Identifier: MIT
// Where the desktop lies on the X screen: the work area of the desktop in
// view, as the window manager or a panel publishes it (EWMH's
// _NET_WORKAREA, one x, y, width and height for each virtual desktop, and
// _NET_CURRENT_DESKTOP, which of them is in view), or the whole screen.
#pragma once

#include <vector>

namespace tav::display::x11 {

// Where the work area is on the X screen, in pixels from its upper-left.
struct WorkArea {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
  friend bool operator==(WorkArea const&, WorkArea const&) = default;
};

// How far a window manager's frame reaches beyond a window on each side
// (as EWMH's _NET_FRAME_EXTENTS lists it: left, right, top, bottom).
struct FrameExtents {
  int left { 0 };
  int right { 0 };
  int top { 0 };
  int bottom { 0 };
  friend bool operator==(FrameExtents const&, FrameExtents const&) = default;
};

// A rectangle on the screen, from its upper-left corner.
struct ScreenBox {
  long x { 0 };
  long y { 0 };
  long w { 0 };
  long h { 0 };
};

// The frame's extents around the window, from where the window is and
// where the frame is, its border included; none where the frame does not
// hold the window, and at most 256 pixels a side.
FrameExtents frame_extents(ScreenBox const& window, ScreenBox const& frame);
// The larger of the two on each side.
FrameExtents widest(FrameExtents const& a, FrameExtents const& b);

// Where the windows themselves go on the work area so that their frames
// stay inside it: the work area less the extents (at least a pixel each
// way).
WorkArea inside_frames(WorkArea const& work, FrameExtents const& frame);

// The work area by the two properties' items (none where a property is
// missing) on a screen of that size. A list too short for the desktop in
// view, or an area that is not inside the screen (one left from before the
// screen shrank) or smaller than the smallest desktop the windows are laid
// out on, is not believed: the whole screen is the work area then.
WorkArea work_area_of(int screen_w, int screen_h, std::vector<unsigned long> const& current_desktop,
    std::vector<unsigned long> const& areas);

}
