// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/core/top_anchor.h"

namespace tav::core {

namespace {

std::string text(Rect const& r)
{
  return "{" + std::to_string(r.left) + "," + std::to_string(r.bottom) + " " + std::to_string(r.right) + ","
      + std::to_string(r.top) + "}";
}

}

// A window is moved onto the desktop where it fits, and only as far as
// that takes; where it does not fit, its top left corner is at the
// desktop's (y grows upward: the top is the desktop's height).
TEST(TopAnchor, KeptVisibleMovesAWindowOntoTheDesktopOrItsTopLeftOntoIt)
{
  struct Case {
    char const* what;
    Rect window;
    Rect desktop;
    Rect kept;
  };
  Case const cases[] = {
    { "inside: left alone", { 10, 10, 110, 60 }, { 0, 0, 800, 600 }, { 10, 10, 110, 60 } },
    { "off the right: moved left", { 750, 10, 850, 60 }, { 0, 0, 800, 600 }, { 700, 10, 800, 60 } },
    { "off the bottom: moved up", { 10, -30, 110, 20 }, { 0, 0, 800, 600 }, { 10, 0, 110, 50 } },
    { "above the top: moved down", { 10, 580, 110, 630 }, { 0, 0, 800, 600 }, { 10, 550, 110, 600 } },
    // The 736 x 268 dialog beside a work area 512 wide.
    { "wider than the desktop, beside it", { 8, 14, 744, 282 }, { 0, 0, 512, 768 }, { 0, 14, 736, 282 } },
    // ... and on one 160 x 120 or 200 x 150: its top at the top.
    { "larger both ways", { 8, -150, 744, 118 }, { 0, 0, 160, 120 }, { 0, -148, 736, 120 } },
    { "taller only", { 30, -200, 130, 180 }, { 0, 0, 200, 150 }, { 30, -230, 130, 150 } },
    { "exactly the desktop", { 0, 0, 200, 150 }, { 0, 0, 200, 150 }, { 0, 0, 200, 150 } },
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Rect const kept = kept_visible(c.window, c.desktop);
    EXPECT_EQ(kept, c.kept) << text(c.window) << " on " << text(c.desktop) << " went to " << text(kept);
  }
}

}
