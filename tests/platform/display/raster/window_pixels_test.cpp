// SPDX-License-Identifier: MIT
// The window's pixels drawn on the pixel device without a program: sizes
// that follow the display's resolution, a pressed push button sunk, and
// borders that run off the screen cut where they leave it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/display/faces/faces.h"
#include "platform/gpi/palette.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"

namespace tav::testing {

namespace {

using display::Key;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

constexpr std::size_t k_record = 77;

}

}

namespace tav::testing {

namespace {

// The title bar between its buttons: its columns along its top row, and
// the row itself (rows downward), found by the bar's colour.
struct Bar {
  int left { -1 };
  int right { -1 };
  int row { -1 };
};

}

}

namespace tav::testing {

// On a display of twice the resolution the faces are measured at twice the
// pixels, and so are the borders and bars that are not the font's.
TEST(WindowPixels, SizesFollowTheDisplaysResolution)
{
  std::string error;
  auto at96 = real_pixel_device({ 640, 480 }, 96, error);
  auto at192 = real_pixel_device({ 640, 480 }, 192, error);
  ASSERT_TRUE(at96 && at192) << error;
  EXPECT_EQ(at192->metrics().border.width, 2 * at96->metrics().border.width);
  EXPECT_EQ(at192->metrics().scroll_bar_width, 2 * at96->metrics().scroll_bar_width);
  auto const small = at96->font_metrics({ "Courier", 8 });
  auto const large = at192->font_metrics({ "Courier", 8 });
  EXPECT_NEAR(large.average_advance, 2 * small.average_advance, 1);
  EXPECT_NEAR(large.extent(), 2 * small.extent(), 2);
  EXPECT_EQ(at192->text_width({ "Courier", 8 }, "SELL"), 4 * large.average_advance);
  EXPECT_GT(at192->metrics().char_width, at96->metrics().char_width);
}

}

namespace tav::testing {

// A pressed push button is sunk: its inner edges swap their light and dark,
// and its label moves a pixel down and to the right; the focus outline stays.
TEST(WindowPixels, PressedPushButtonIsSunk)
{
  std::string error;
  auto device = real_pixel_device({ 200, 100 }, 96, error);
  ASSERT_TRUE(device) << error;
  using display::Part;
  using display::PartState;
  display::Rect const area { 20, 20, 120, 48 };
  display::Colors const colors { display::Color::White, display::Color::Blue };
  auto draw = [&](PartState state) {
    device->part(Part::PushButton, area, { colors, state, "OK" }, { 0, 0, 200, 100 });
    return device->pixels();
  };
  PixelBuffer const focused = draw(PartState::Focused);
  PixelBuffer const pressed = draw(PartState::Pressed);
  auto const box = device->to_pixels(area);
  // The face's top-left edge, inside the two-pixel outline.
  EXPECT_EQ(rgb(focused, box.x + 2, box.y + 10), 0xFFFFFFu);
  EXPECT_EQ(rgb(pressed, box.x + 2, box.y + 10), 0x808080u);
  EXPECT_EQ(rgb(pressed, box.x, box.y + 10), 0u) << "the outline is gone";
  // The label's ink, one pixel further right and down.
  auto ink = [&](PixelBuffer const& b) {
    int left = b.width(), top = b.height();
    for (int y = box.y + 4; y < box.bottom() - 4; ++y) {
      for (int x = box.x + 4; x < box.right() - 4; ++x) {
        if (rgb(b, x, y) != 0xC0C0C0u) {
          left = std::min(left, x);
          top = std::min(top, y);
        }
      }
    }
    return std::pair { left, top };
  };
  EXPECT_EQ(ink(pressed).first, ink(focused).first + 1);
  EXPECT_EQ(ink(pressed).second, ink(focused).second + 1);
}

}

namespace tav::testing {

// A window that hangs off the desktop has its border cut at the edge, not
// moved onto it: where the part's box runs past an edge, the pixels at that
// edge are the inside of the box, left as they were, while the border still
// stands on the sides that show.
TEST(WindowPixels, BordersRunningOffTheScreenAreCutNotMoved)
{
  std::string error;
  auto device = real_pixel_device({ 200, 100 }, 96, error);
  ASSERT_TRUE(device) << error;
  using display::Part;
  using display::PartState;
  display::Rect const screen { 0, 0, 200, 100 };
  display::Colors const green { display::Color::Green, display::Color::Green };
  struct Case {
    char const* edge;
    display::Rect area;
    int edge_x, edge_y; // a pixel at the screen's edge inside the box, in buffer rows
    int shown_x, shown_y; // a pixel of the border on a side that shows
  };
  Case const cases[] = {
    { "left", { -60, 20, 120, 80 }, 0, 50, 119, 50 },
    { "right", { 80, 20, 260, 80 }, 199, 50, 80, 50 },
    { "top", { 40, 30, 160, 160 }, 100, 0, 100, 69 },
    { "bottom", { 40, -60, 160, 70 }, 100, 99, 100, 30 },
  };
  for (Part part : { Part::SizingBorder, Part::DialogBorder }) {
    for (Case const& c : cases) {
      device->fill(screen, green, screen);
      std::uint32_t const before = rgb(device->pixels(), c.edge_x, c.edge_y);
      device->part(part, c.area, { { display::Color::White, display::Color::Black }, PartState::Normal, "" }, screen);
      PixelBuffer const& b = device->pixels();
      EXPECT_EQ(rgb(b, c.edge_x, c.edge_y), before) << c.edge << ": a border drawn at the screen's edge";
      EXPECT_NE(rgb(b, c.shown_x, c.shown_y), before) << c.edge << ": no border on the side that shows";
    }
  }
}

}
