// SPDX-License-Identifier: MIT
// The desktop's rectangles (origin at the work area's lower-left, y up) on
// the X screen (origin at its upper-left, y down, 16-bit places) and in the
// buffer (the work area's rows, downward).
#include <gtest/gtest.h>

#include <climits>

#include "platform/display/x11/screen_place.h"

namespace tav::display::x11 {
namespace {

// Checks the conversions between desktop rectangles and X's in two tables. The first takes
// ordinary rectangles through to_screen and in_buffer, then takes the screen result back through
// from_screen, which must restore the original. The second feeds to_screen alone with rectangles
// whose size or place has to be clamped.
TEST(ScreenPlace, DesktopRectanglesOnTheScreenAndInTheBuffer)
{
  struct Case {
    char const* what;
    WorkArea work;
    Rect desktop;
    ScreenRect screen;
    raster::PixelRect buffer;
  };
  // Desktop rectangles are left, bottom, right, top, while results are x, y, width, height. With
  // the panel, the top edge 50 gives screen y 24 + 744 - 50 = 718 but buffer y 744 - 50 = 694,
  // since buffer rows start at the work area's top.
  Case const cases[] = {
    { "the whole screen's bottom-left corner", { 0, 0, 1024, 768 }, { 0, 0, 100, 50 }, { 0, 718, 100, 50 },
        { 0, 718, 100, 50 } },
    { "the top-left corner", { 0, 0, 1024, 768 }, { 0, 718, 100, 768 }, { 0, 0, 100, 50 }, { 0, 0, 100, 50 } },
    { "below a panel 24 high", { 0, 24, 1024, 744 }, { 10, 0, 110, 50 }, { 10, 718, 100, 50 }, { 10, 694, 100, 50 } },
    { "right of a dock 50 wide", { 50, 0, 974, 768 }, { 0, 0, 10, 10 }, { 50, 758, 10, 10 }, { 0, 758, 10, 10 } },
    { "out past the work area's left", { 0, 0, 1024, 768 }, { -30, 0, 20, 10 }, { -30, 758, 50, 10 },
        { -30, 758, 50, 10 } },
  };
  for (Case const& c : cases) {
    EXPECT_EQ(to_screen(c.work, c.desktop), c.screen) << c.what;
    EXPECT_EQ(in_buffer(c.work, c.desktop), c.buffer) << c.what;
    // And back, as X reports the place.
    ScreenRect const s = c.screen;
    EXPECT_EQ(from_screen(c.work, s.x, s.y, s.w, s.h), c.desktop) << c.what;
  }
}

TEST(ScreenPlace, WhatXCannotTakeIsClamped)
{
  WorkArea const work { 0, 0, 1024, 768 };
  struct Case {
    char const* what;
    Rect desktop;
    ScreenRect screen;
  };
  // Place and size are clamped separately: left 40000 becomes 32767 while the width stays 10. In
  // the INT_MIN and INT_MAX rows, plain int subtraction would overflow before any clamping.
  Case const cases[] = {
    { "empty: a pixel each way", { 5, 5, 5, 5 }, { 5, 763, 1, 1 } },
    { "inside out: a pixel each way", { 10, 10, 0, 0 }, { 10, 768, 1, 1 } },
    { "far right", { 40000, 0, 40010, 10 }, { 32767, 758, 10, 10 } },
    { "far below", { 0, -40000, 10, -39990 }, { 0, 32767, 10, 10 } },
    { "far above", { 0, 40000, 10, 40010 }, { 0, -32768, 10, 10 } },
    { "wider than X can take", { 0, 0, 100000, 10 }, { 0, 758, 32767, 10 } },
    { "a top at the range's bottom", { 0, INT_MIN, 10, INT_MIN }, { 0, 32767, 10, 1 } },
    { "the coordinate range's ends", { INT_MIN, INT_MIN, INT_MAX, INT_MAX }, { -32768, -32768, 32767, 32767 } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(to_screen(work, c.desktop), c.screen) << c.what;
}

}
}
