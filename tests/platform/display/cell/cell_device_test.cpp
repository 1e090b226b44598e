// SPDX-License-Identifier: MIT
// The cell device's text verb: the underline span marks its cells, for the
// terminal to show with its underline, and no others.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display/cell/cell_device.h"
#include "platform/display/headless/headless_presenter.h"

namespace tav::display::cell {

TEST(CellDevice, UnderlineSpanMarksItsCellsOnly)
{
  auto screen = std::make_shared<headless::HeadlessScreen>(CellSize { 10, 2 });
  CellDevice device(std::make_unique<headless::HeadlessPresenter>(screen));
  Colors const colors { Color::Red, Color::LightGray };
  // The top row of a two-row screen, from its second cell.
  device.text({ cell_width, cell_height }, "File", {}, colors, { 0, 0, 10 * cell_width, 2 * cell_height }, { 1, 2 });
  device.text({ 0, 0 }, "Exit", {}, colors, { 0, 0, 10 * cell_width, 2 * cell_height }, {});
  device.present();
  std::string top, bottom;
  for (int col = 0; col < 6; ++col) {
    top += screen->cell(col, 0).underline ? '_' : '.';
    bottom += screen->cell(col, 1).underline ? '_' : '.';
  }
  EXPECT_EQ(top, "..__..");
  EXPECT_EQ(bottom, "......");
  EXPECT_EQ(screen->cell(2, 0).byte, 'i');
  EXPECT_EQ(screen->cell(2, 0).fg, Color::Red) << "the colours stay";
}

// What a face reports on a cell device: a line of one cell, the underline
// on its last unit row.
TEST(CellDevice, FontMetricsFitOneCell)
{
  auto screen = std::make_shared<headless::HeadlessScreen>(CellSize { 10, 2 });
  CellDevice device(std::make_unique<headless::HeadlessPresenter>(screen));
  FontMetrics const fm = device.font_metrics({});
  EXPECT_EQ(fm.extent(), 14);
  EXPECT_LE(fm.line_height(), cell_height);
  EXPECT_EQ(fm.underline_position + fm.underline_thickness, fm.descent);
  EXPECT_EQ(fm.average_advance, 8);
}

}
