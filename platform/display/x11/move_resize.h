// SPDX-License-Identifier: MIT
// A title-bar or border drag handed to the window manager: EWMH's
// _NET_WM_MOVERESIZE message names the direction of the drag, a corner or
// a side by number (0 the top-left corner, then clockwise to 7, the left
// side) or 8 for a move.
#pragma once

#include <cstdint>

namespace tav::display::x11 {

// The direction for the edges that follow the pointer (the desktop's
// DesktopEdge bits): all four or none make a move; two sides that cannot
// meet in a corner (left and right) take the first in the order above.
long move_resize_direction(std::uint8_t edges);

}
