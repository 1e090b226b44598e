// SPDX-License-Identifier: MIT
// The one rule from dialog units to device units: x * w / 4 across and
// y * h / 8 up, each edge rounded down to the device's grid.
#include <gtest/gtest.h>

#include "platform/dialog/dialog_units.h"

namespace {

using tav::dialog::dialog_rect_to_device;
using tav::dialog::dialog_x_to_device;
using tav::dialog::dialog_y_to_device;

tav::display::Metrics metrics(LONG char_width, LONG char_height, LONG grid_width, LONG grid_height)
{
  tav::display::Metrics m;
  m.char_width = char_width;
  m.char_height = char_height;
  m.grid = { grid_width, grid_height };
  return m;
}

TEST(DialogUnits, EachEdgeIsScaledThenRoundedDownToTheGrid)
{
  struct Case {
    LONG units;
    LONG across;
    LONG up;
  };
  // A cell device: w = 6, h = 16, cells of 8 x 16.
  auto const cells = metrics(6, 16, 8, 16);
  Case const on_cells[] = {
    { 0, 0, 0 },
    { 5, 0, 0 }, // 7.5 units across: still the first column
    { 6, 8, 0 }, // 9 units: the second column
    { 8, 8, 16 },
    { 15, 16, 16 },
    { 16, 24, 32 },
    { 416, 624, 832 },
    { -1, -8, -16 }, // rounded down, not towards zero
    { -6, -16, -16 },
  };
  for (auto const& c : on_cells) {
    EXPECT_EQ(dialog_x_to_device(c.units, cells), c.across) << c.units;
    EXPECT_EQ(dialog_y_to_device(c.units, cells), c.up) << c.units;
  }
  // A pixel device: w = 7, h = 16, a grid of one pixel.
  auto const pixels = metrics(7, 16, 1, 1);
  Case const on_pixels[] = { { 0, 0, 0 }, { 1, 1, 2 }, { 3, 5, 6 }, { 416, 728, 832 }, { -1, -2, -2 } };
  for (auto const& c : on_pixels) {
    EXPECT_EQ(dialog_x_to_device(c.units, pixels), c.across) << c.units;
    EXPECT_EQ(dialog_y_to_device(c.units, pixels), c.up) << c.units;
  }
}

TEST(DialogUnits, TheHeadlinesDialogFitsAnEightyColumnTerminal)
{
  auto const cells = metrics(6, 16, 8, 16);
  auto const dialog = dialog_rect_to_device(0, 0, 416, 130, cells);
  EXPECT_EQ((dialog.right - dialog.left) / 8, 78);
  EXPECT_EQ((dialog.top - dialog.bottom) / 16, 16);
  auto const list = dialog_rect_to_device(1, 1, 412, 110, cells);
  EXPECT_EQ((list.right - list.left) / 8, 77);
  EXPECT_EQ((list.top - list.bottom) / 16, 13);
}

TEST(DialogUnits, TheLargestCoordinatesStayInRange)
{
  auto const m = metrics(1000, 1000, 8, 16);
  EXPECT_GT(dialog_x_to_device(32767, m), 0);
  EXPECT_LT(dialog_x_to_device(-32768, m), 0);
  EXPECT_EQ(dialog_x_to_device(32767, m) % 8, 0);
  EXPECT_EQ(dialog_y_to_device(-32768, m) % 16, 0);
}

}
