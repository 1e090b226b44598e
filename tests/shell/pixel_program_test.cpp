// SPDX-License-Identifier: MIT
// The program on the pixel device: the keyword's highlight, and the items'
// height and what Down sends, read back from the pixels. The frame and the
// menu alone are the platform's (tests/platform/frame/pixel_frame_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/display/faces/faces.h"
#include "platform/gpi/palette.h"
#include "tests/support/headline_records.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"
#include "tests/support/program/program_session.h"

namespace tav::testing {

namespace {

using test_files::record;

using display::Key;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

constexpr std::size_t k_record = 77;

// Yellow ink, whole or smoothed into any dark background.
bool yellowish(std::uint32_t p)
{
  return ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x40;
}

// The rows [top, bottom) that hold yellow ink, and nothing if none do.
std::optional<std::pair<int, int>> yellow_rows(PixelBuffer const& b)
{
  int top = -1, bottom = -1;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (yellowish(rgb(b, x, y))) {
        if (top < 0)
          top = y;
        bottom = y + 1;
        break;
      }
    }
  }
  if (top < 0)
    return std::nullopt;
  return std::pair { top, bottom };
}

// The top item starts with a full block, whose ink marks where the item's
// first character cell begins: the leftmost pixel of the rows that starts
// three in the item colour, wider than any frame's line.
int first_cell_x(PixelBuffer const& b, int top, int bottom, std::uint32_t colour)
{
  int const y = (top + bottom) / 2;
  for (int x = 0; x + 2 < b.width(); ++x) {
    if (rgb(b, x, y) == colour && rgb(b, x + 1, y) == colour && rgb(b, x + 2, y) == colour)
      return x;
  }
  return -1;
}

// The item's text colour in the window.
std::uint32_t item_ink()
{
  return gpi::color_of(CLR_NEUTRAL).rgb;
}

}

// The keyword is drawn at its index times the reported average width and
// lands exactly on its own characters: every yellow pixel on the screen
// lies in the keyword's four cells, and each of the cells has some.
TEST(PixelProgram, KeywordHighlightLandsOnItsCharactersOnly)
{
  PixelSession session;
  session.write_items(record("older headline, no keyword here")
      + record("\xDB"
               "bcd SELL and more"));
  // The pitch the glyphs are really laid out at, taken from the face itself
  // and not from what the device reports.
  std::string error;
  auto courier = display::faces::open_font("Courier", 8, 96, error);
  ASSERT_TRUE(courier) << error;
  int const adv = courier->advance('S');
  bool checked = false;
  // The highlight shown yellow, which no other part of the look is.
  session.session().options().system_colors.push_back({ SYSCLR_HELPHILITE, display::Color::Yellow });
  session.screen().key(Key::F5).check([&](PixelScreen& s) {
    PixelBuffer const& b = s.pixels();
    auto rows = yellow_rows(b);
    ASSERT_TRUE(rows) << "no keyword drawn";
    int const left = first_cell_x(b, rows->first, rows->second, item_ink());
    ASSERT_GE(left, 0);
    int const from = left + 5 * adv;
    int const to = from + 4 * adv;
    int cells[4] = { 0, 0, 0, 0 };
    int outside = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (!yellowish(rgb(b, x, y)))
          continue;
        // A glyph's smoothing may reach one pixel into the next cell.
        if (x >= from && x <= to && y >= rows->first && y < rows->second)
          ++cells[std::min(3, (x - from) / adv)];
        else
          ++outside;
      }
    }
    EXPECT_EQ(outside, 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_GT(cells[i], 0) << "no yellow in the keyword's cell " << i;
    checked = true;
  });
  run_program(session);
  EXPECT_TRUE(checked);
}

// An item is as high as the face's real baseline extent plus 2, and the
// Down key sends the screen only the rows it changed.
TEST(PixelProgram, ItemsAreTheFacesExtentPlusTwoHighAndDownSendsOnlyTheirRows)
{
  PixelSession session;
  session.write_items(record("second")
      + record("\xDB"
               "first SELL"));
  auto const fm = session.device().font_metrics({ "Courier", 8 });
  int const item = fm.extent() + 2;
  int top = -1, left = -1;
  std::uint32_t unselected = 0;
  bool checked = false;
  session.session().options().system_colors.push_back({ SYSCLR_HELPHILITE, display::Color::Yellow });
  session.screen()
      .key(Key::F5)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        auto rows = yellow_rows(b);
        ASSERT_TRUE(rows);
        top = rows->first;
        left = first_cell_x(b, rows->first, rows->second, item_ink());
        ASSERT_GE(left, 0);
        unselected = rgb(b, left + 40 * fm.average_advance, top);
      })
      .key(Key::Down)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ASSERT_GE(left, 0);
        // A column right of the text, inside the list: the selection's
        // background runs exactly one item's height there.
        int const x = left + 40 * fm.average_advance;
        int y = top;
        std::uint32_t const selected = rgb(b, x, y);
        ASSERT_NE(selected, unselected) << "the first item is not shown selected";
        while (y > 0 && rgb(b, x, y - 1) == selected)
          --y;
        int height = 0;
        while (y + height < b.height() && rgb(b, x, y + height) == selected)
          ++height;
        EXPECT_EQ(height, item);
        ASSERT_FALSE(session.screen().shown().empty());
        long long area = 0;
        for (auto const& r : session.screen().shown().back()) {
          area += static_cast<long long>(r.w) * r.h;
          EXPECT_LE(r.h, 2 * item) << "a rectangle taller than the two rows";
        }
        EXPECT_GT(area, 0);
        EXPECT_LE(area, 2LL * item * b.width());
        checked = true;
      });
  run_program(session);
  EXPECT_TRUE(checked);
}

}

namespace tav::testing {

namespace {

// The title bar between its buttons: its columns along its top row, and
// the row itself (rows downward), found by the bar's colour.

}

}

namespace tav::testing {

}
