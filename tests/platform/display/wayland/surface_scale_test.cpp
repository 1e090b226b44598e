// SPDX-License-Identifier: MIT
// Pixels and surface units at an output's scale: a buffer holds whole
// units, places round down, and a scale no output has is 1.
#include <gtest/gtest.h>

#include "platform/display/wayland/surface_scale.h"

namespace tav::display::wayland {
namespace {

TEST(SurfaceScale, PixelsAndSurfaceUnits)
{
  struct Case {
    int factor;
    int pixels;
    int units; // that hold the pixels
    int buffer; // the buffer that holds them
    int place; // the pixels as a place, in units
  };
  Case const cases[] = {
    { 1, 736, 736, 736, 736 },
    { 2, 736, 368, 736, 368 },
    { 2, 737, 369, 738, 368 }, // an odd window: the buffer is a pixel wider
    { 3, 100, 34, 102, 33 },
    { 2, 0, 1, 2, 0 }, // a surface is at least one unit
    { 2, -5, 1, 2, -3 }, // a place left of the parent rounds down
    { 3, -3, 1, 3, -1 },
    { 0, 50, 50, 50, 50 }, // a scale no output has is 1
    { 9, 50, 50, 50, 50 },
    { -2, 50, 50, 50, 50 },
  };
  for (Case const& c : cases) {
    SurfaceScale const s { c.factor };
    EXPECT_EQ(s.units(c.pixels), c.units) << c.factor << ": " << c.pixels;
    EXPECT_EQ(s.buffer(c.pixels), c.buffer) << c.factor << ": " << c.pixels;
    EXPECT_EQ(s.place(c.pixels), c.place) << c.factor << ": " << c.pixels;
    // A buffer holds the window whole, in whole units.
    EXPECT_GE(s.buffer(c.pixels), c.pixels);
    EXPECT_EQ(s.buffer(c.pixels) % s.factor(), 0);
  }
}

TEST(SurfaceScale, TheCompositorsUnitsInPixels)
{
  SurfaceScale const two { 2 };
  EXPECT_EQ(two.pixels(512), 1024);
  EXPECT_EQ(two.pixels(0), 0);
  EXPECT_EQ(two.pixels(-4), 0); // a size is never negative
  EXPECT_EQ(two.pixels(1 << 20), 1 << 16); // nor larger than a surface may be
  EXPECT_DOUBLE_EQ(two.pixels(10.75), 21.5);
}

}
}
