// SPDX-License-Identifier: MIT
// The pointer on a surface as the window system takes it. Wayland tells a
// point relative to the surface it is on (y downward from its top-left,
// in fractions of a pixel); the window system counts desktop units (y
// upward from the desktop's lower-left), and the desktop window's
// rectangle is where it keeps the window, whatever place the compositor
// chose on the screen. And a drag on the program's own frame, handed to
// the compositor: a move, or a size by the edges that follow the pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/display/rect.h"

namespace tav::display::wayland {

// The desktop point of the pixel under the surface-local point.
Point desktop_point(Rect const& window, double surface_x, double surface_y);

// What a drag of the edges that follow the pointer (DesktopEdge bits, y
// upward) asks of the compositor: 0 where all four do, a move
// (xdg_toplevel.move); else xdg_toplevel.resize's edge. None where the
// edges make no drag (none, or two opposite ones alone).
std::optional<std::uint32_t> resize_edge(std::uint8_t edges);

// wl_pointer's button codes (the kernel's BTN_LEFT, BTN_RIGHT,
// BTN_MIDDLE) as the desktop's buttons 1 to 3; 0 for any other.
unsigned desktop_button(std::uint32_t code);

}
