// SPDX-License-Identifier: MIT
// A menu's place as its popup's positioner takes it: from the window
// system's rectangles (y upward from the desktop's lower-left) to an
// anchor inside the parent and an offset (y downward from the parent's
// top-left).
#include <gtest/gtest.h>

#include "platform/display/wayland/popup_place.h"

namespace tav::display::wayland {
namespace {

struct Case {
  char const* what;
  Rect menu;
  Rect parent;
  PopupPlace place;
};

TEST(PopupPlace, FromTheWindowSystemsRectangles)
{
  // The main window fills a 1024 x 768 desktop; its File menu hangs
  // under the menu bar, 40 pixels from the window's top.
  Rect const main { 0, 0, 1024, 768 };
  // A dialog placed by the window system at (144, 250) from the top.
  Rect const dialog { 144, 250, 880, 518 };
  Case const cases[] = {
    { "the File menu under the menu bar", { 0, 600, 92, 728 }, main, { 0, 40, 0, 0, 92, 128 } },
    { "a menu inside a window away from the desktop's corner", { 150, 400, 250, 510 }, dialog,
        { 6, 8, 0, 0, 100, 110 } },
    // A system menu above a dialog's top edge: the anchor stays on the
    // parent's top row, the offset carries the rest.
    { "a menu that starts above its parent", { 144, 500, 244, 540 }, dialog, { 0, 0, 0, -22, 100, 40 } },
    { "a menu that starts left of its parent", { 100, 300, 200, 400 }, dialog, { 0, 118, -44, 0, 100, 100 } },
    { "a menu beyond the parent's lower-right", { 900, 100, 960, 200 }, dialog, { 735, 267, 21, 51, 60, 100 } },
    // An empty rectangle still makes a popup of one pixel, which the
    // protocol takes (a size of 0 is an error).
    { "an empty menu", { 10, 700, 10, 700 }, main, { 10, 68, 0, 0, 1, 1 } },
    // Rectangles at the ends of the coordinate range do not overflow.
    { "a menu far off the desktop", { -2'000'000'000, -2'000'000'000, -1'999'999'000, -1'999'999'000 }, main,
        { 0, 767, -536870911, 536870144, 1000, 1000 } },
  };
  for (Case const& c : cases) {
    PopupPlace const p = popup_place(c.menu, c.parent);
    EXPECT_EQ(p, c.place) << c.what << ": anchor " << p.anchor_x << "," << p.anchor_y << " offset " << p.offset_x << ","
                          << p.offset_y << " size " << p.width << "x" << p.height;
  }
}

// Whatever the rectangles, the anchor lies inside the parent (xdg-shell's
// rule) and anchor plus offset is the menu's top-left relative to the
// parent's, y downward.
TEST(PopupPlace, TheAnchorStaysInsideTheParentAndThePlaceIsKept)
{
  Rect const parent { 100, 100, 500, 400 };
  for (LONG left = -300; left <= 900; left += 37)
    for (LONG top = -200; top <= 800; top += 41) {
      Rect const menu { left, top - 60, left + 80, top };
      PopupPlace const p = popup_place(menu, parent);
      EXPECT_GE(p.anchor_x, 0);
      EXPECT_LT(p.anchor_x, parent.width());
      EXPECT_GE(p.anchor_y, 0);
      EXPECT_LT(p.anchor_y, parent.height());
      EXPECT_EQ(p.anchor_x + p.offset_x, left - parent.left) << left << "," << top;
      EXPECT_EQ(p.anchor_y + p.offset_y, parent.top - top) << left << "," << top;
    }
}

}
}
