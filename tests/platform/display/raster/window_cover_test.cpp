// SPDX-License-Identifier: MIT
// A part of a window is not sent when one window above it holds it whole.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/raster/window_cover.h"

namespace tav::display::raster {
namespace {

TEST(WindowCover, APartIsCoveredOnlyByOneWindowHoldingItWhole)
{
  using Rects = std::vector<PixelRect>;
  PixelRect const part { 10, 10, 20, 20 };
  struct Case {
    char const* what;
    Rects above;
    bool covered;
  };
  Case const cases[] = {
    { "nothing above", {}, false },
    { "a window beside it", { { 40, 10, 20, 20 } }, false },
    { "a window over half of it", { { 20, 10, 20, 20 } }, false },
    { "a window over it exactly", { part }, true },
    { "a larger window over it", { { 0, 0, 100, 100 } }, true },
    { "the last of several", { { 40, 40, 5, 5 }, { 0, 0, 100, 100 } }, true },
    // Two halves together cover it, but no one window does: it is sent,
    // twice being cheaper than a union.
    { "two halves", { { 10, 10, 10, 20 }, { 20, 10, 10, 20 } }, false },
    // A window not shown (gone, minimised) is an empty rectangle.
    { "a window not shown", { {} }, false },
    { "an empty rectangle where the part is", { { 10, 10, 0, 0 } }, false },
    { "touching edges only", { { 30, 10, 20, 20 }, { 10, 30, 20, 20 } }, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(covered(c.above, part), c.covered) << c.what;
}

TEST(WindowCover, CoveredMeansHeldWholeForEveryPartOfAGrid)
{
  // A property over a grid of parts and windows: covered exactly when the
  // window holds every corner of the part.
  using Rects = std::vector<PixelRect>;
  for (int px = 0; px < 4; ++px)
    for (int pw = 1; pw < 4; ++pw)
      for (int wx = 0; wx < 4; ++wx)
        for (int ww = 0; ww < 5; ++ww) {
          PixelRect const part { px, 1, pw, 2 };
          PixelRect const window { wx, 0, ww, 4 };
          bool const holds = ww > 0 && wx <= px && px + pw <= wx + ww;
          Rects const above { window };
          EXPECT_EQ(covered(above, part), holds) << px << " " << pw << " in " << wx << " " << ww;
        }
}

}
}
