// SPDX-License-Identifier: MIT
// The pointer's surface-local points in desktop units, the wheel's and
// buttons' codes, and a drag on the frame as the compositor's move or
// resize.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/device.h"
#include "platform/display/wayland/pointer_point.h"

namespace tav::display::wayland {
namespace {

TEST(PointerPoint, SurfacePointsAreTheWindowsPixelsYUpward)
{
  struct Case {
    char const* what;
    Rect window;
    double x, y;
    Point at;
  };
  // A dialog that the window system keeps at (8, 20)-(744, 288) on the
  // desktop, wherever the compositor shows it.
  Rect const dialog { 8, 20, 744, 288 };
  Case const cases[] = {
    { "the top-left pixel", dialog, 0, 0, { 8, 287 } },
    { "the bottom-right pixel", dialog, 735.5, 267.9, { 743, 20 } },
    { "a fraction of a pixel is that pixel", dialog, 10.99, 0.01, { 18, 287 } },
    { "left of the surface in a drag", dialog, -3.25, 5, { 4, 282 } },
    { "below the surface in a drag", dialog, 5, 300, { 13, -13 } },
    { "the main window at the desktop's corner", { 0, 0, 1024, 768 }, 14, 30, { 14, 737 } },
    { "a point the compositor says is nowhere", dialog, std::nan(""), 1e300, { 8, 287 - (1 << 24) } },
  };
  for (Case const& c : cases) {
    Point const p = desktop_point(c.window, c.x, c.y);
    EXPECT_EQ(p, c.at) << c.what << ": " << p.x << "," << p.y;
  }
}

TEST(PointerPoint, AFrameDragIsAMoveOrAResizeByItsEdges)
{
  struct Case {
    char const* what;
    unsigned edges;
    std::optional<std::uint32_t> edge;
  };
  // xdg_toplevel's resize_edge values.
  Case const cases[] = {
    { "the title bar", EdgeLeft | EdgeRight | EdgeBottom | EdgeTop, 0 },
    { "top", EdgeTop, 1 },
    { "bottom", EdgeBottom, 2 },
    { "left", EdgeLeft, 4 },
    { "top-left", EdgeTop | EdgeLeft, 5 },
    { "bottom-left", EdgeBottom | EdgeLeft, 6 },
    { "right", EdgeRight, 8 },
    { "top-right", EdgeTop | EdgeRight, 9 },
    { "bottom-right", EdgeBottom | EdgeRight, 10 },
    { "no edge", 0, std::nullopt },
    { "left and right", EdgeLeft | EdgeRight, std::nullopt },
    { "top and bottom", EdgeTop | EdgeBottom, std::nullopt },
    { "three sides", EdgeTop | EdgeLeft | EdgeRight, std::nullopt },
    { "bits that name no edge", 0xF0, std::nullopt },
  };
  for (Case const& c : cases)
    EXPECT_EQ(resize_edge(static_cast<std::uint8_t>(c.edges)), c.edge) << c.what;
}

TEST(PointerPoint, TheKernelsButtonsAreTheDesktopsFirstThree)
{
  EXPECT_EQ(desktop_button(0x110), 1U); // BTN_LEFT
  EXPECT_EQ(desktop_button(0x112), 2U); // BTN_MIDDLE
  EXPECT_EQ(desktop_button(0x111), 3U); // BTN_RIGHT
  EXPECT_EQ(desktop_button(0x113), 0U); // BTN_SIDE
  EXPECT_EQ(desktop_button(0), 0U);
}

}
}
