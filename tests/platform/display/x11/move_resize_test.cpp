// SPDX-License-Identifier: MIT
// A drag handed to the window manager: EWMH's _NET_WM_MOVERESIZE direction
// for the edges that follow the pointer.
#include <gtest/gtest.h>

#include "platform/display/device.h"
#include "platform/display/x11/move_resize.h"

namespace tav::display::x11 {
namespace {

TEST(MoveResize, TheDirectionOfEveryDrag)
{
  struct Case {
    char const* what;
    unsigned edges;
    long direction;
  };
  // 0 the top-left corner, clockwise to 7 the left side; 8 a move.
  Case const cases[] = {
    { "the title bar", EdgeLeft | EdgeRight | EdgeBottom | EdgeTop, 8 },
    { "top-left", EdgeTop | EdgeLeft, 0 },
    { "top", EdgeTop, 1 },
    { "top-right", EdgeTop | EdgeRight, 2 },
    { "right", EdgeRight, 3 },
    { "bottom-right", EdgeBottom | EdgeRight, 4 },
    { "bottom", EdgeBottom, 5 },
    { "bottom-left", EdgeBottom | EdgeLeft, 6 },
    { "left", EdgeLeft, 7 },
    // Sides that meet in no corner: the first in that order.
    { "left and right", EdgeLeft | EdgeRight, 3 },
    { "top and bottom", EdgeTop | EdgeBottom, 1 },
    { "three sides, the top among them", EdgeTop | EdgeLeft | EdgeRight, 0 },
    { "three sides, the bottom among them", EdgeBottom | EdgeLeft | EdgeRight, 4 },
  };
  for (Case const& c : cases)
    EXPECT_EQ(move_resize_direction(static_cast<std::uint8_t>(c.edges)), c.direction) << c.what;
}

}
}
