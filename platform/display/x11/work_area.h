// The work area: the part of the screen that the window manager leaves to
// windows, beside its panels and docks. It comes from two root window
// properties of EWMH (the extended window manager hints): _NET_WORKAREA, an
// x, y, width and height for each virtual desktop, and _NET_CURRENT_DESKTOP,
// the desktop shown. Both are written by another client, so nothing in them
// is trusted.
#pragma once

#include <span>

namespace tav::display::x11 {

// Where the work area is on the X screen, in pixels from its upper-left.
struct WorkArea {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
  friend bool operator==(WorkArea const&, WorkArea const&) = default;
};

// The current desktop's work area on a screen of the size, from the two
// properties' items (empty where a property is missing): the whole screen
// where there is no area for that desktop, or the one given is smaller than
// 160 x 120 or not inside the screen.
WorkArea work_area(int screen_w, int screen_h, std::span<unsigned long const> current_desktop,
    std::span<unsigned long const> work_areas);

}
