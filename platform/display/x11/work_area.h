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

// The work area by the two properties' items (none where a property is
// missing) on a screen of that size. A list too short for the desktop in
// view, or an area that is not inside the screen (one left from before the
// screen shrank) or smaller than the smallest desktop the windows are laid
// out on, is not believed: the whole screen is the work area then.
WorkArea work_area_of(int screen_w, int screen_h, std::vector<unsigned long> const& current_desktop,
    std::vector<unsigned long> const& areas);

}
