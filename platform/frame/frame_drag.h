// SPDX-License-Identifier: MIT
// Moving a restored frame by its title bar and sizing it by its border with
// the mouse. The press captures the mouse for the window pressed (the title
// bar or the frame itself); each move places the frame at the pointer's
// offset from the press, on whole steps of the device's grid; the release
// ends it and keeps the new place as the frame's restored one.
#pragma once

#include <cstdint>

#include "platform/classic/tavwin.h"
#include "platform/core/geometry.h"

namespace tav::frame {

// Which edges follow the pointer: all four move the frame.
enum Edge : std::uint8_t { EdgeLeft = 1, EdgeRight = 2, EdgeBottom = 4, EdgeTop = 8 };
inline constexpr std::uint8_t k_move = EdgeLeft | EdgeRight | EdgeBottom | EdgeTop;

struct FrameDrag {
  std::uint8_t edges { 0 }; // 0: no drag
  POINTL start {}; // the press, in screen coordinates
  core::Rect start_rect; // the frame's rectangle then, in its parent's coordinates
};

// The edges of the border under a point in the frame's own coordinates.
std::uint8_t border_edges_at(HWND frame, LONG x, LONG y);

// Starts a drag of the frame by a press at (x, y) in `pressed`'s own
// coordinates. Only a restored frame moves or sizes.
void begin_frame_drag(HWND frame, HWND pressed, std::uint8_t edges, LONG x, LONG y);

// Handles WM_MOUSEMOVE and WM_BUTTON1UP for the window that began a drag of
// the frame; false when no drag is on.
bool continue_frame_drag(HWND frame, HWND pressed, USHORT msg, MPARAM mp1);

}
