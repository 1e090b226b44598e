// SPDX-License-Identifier: MIT
// The program's windows in the window's look: in their documented colours,
// the title bars showing which window is active and whether the program has
// the keyboard. The named parts alone are the platform's test
// (tests/platform/display/raster/window_look_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "platform/gpi/palette.h"
#include "tests/support/headline_records.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"
#include "tests/support/program/program_session.h"

namespace tav::testing {

namespace {

using test_files::record;

using display::Part;
using display::PartState;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

// The first row, from the top, at which a column of the buffer turns this
// colour for at least `rows` rows; -1 if it never does.
int band_at(PixelBuffer const& b, int x, std::uint32_t colour, int rows, int from = 0)
{
  for (int y = from; y + rows <= b.height(); ++y) {
    int run = 0;
    while (run < rows && rgb(b, x, y + run) == colour)
      ++run;
    if (run == rows)
      return y;
  }
  return -1;
}

// The first row below `from` with at least `least` pixels of the colour.
int row_of(PixelBuffer const& b, std::uint32_t colour, int least, int from)
{
  for (int y = from; y < b.height(); ++y) {
    int n = 0;
    for (int x = 0; x < b.width(); ++x)
      n += rgb(b, x, y) == colour;
    if (n >= least)
      return y;
  }
  return -1;
}

int in_row(PixelBuffer const& b, int y, std::uint32_t colour)
{
  int n = 0;
  for (int x = 0; x < b.width(); ++x)
    n += rgb(b, x, y) == colour;
  return n;
}

int count(PixelBuffer const& b, std::uint32_t colour)
{
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      n += rgb(b, x, y) == colour;
  return n;
}

}

// The program in the window: a white client area under a menu bar; the
// active window's title bar in the active colours (the main window's while
// the dialog inside it has the focus), every other one in the inactive
// colours, and all of them inactive while the program does not have the
// keyboard. The headlines list is white with its selection in the
// highlight colour, on a dialog of the dialog background; the message box
// carries its caption on a title bar of its own.
TEST(WindowLook, TheProgramsWindowsInTheirColours)
{
  PixelSession session;
  session.write_items(record("Older headline") + record("Traders SELL short-dated bonds"));
  auto const& m = session.device().metrics();
  int const bar = static_cast<int>(m.title_bar_height);
  int const menu_y = bar + static_cast<int>(m.menu_bar_height) / 2;
  int box_bar = -1;
  int checks = 0;
  session.screen()
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        EXPECT_SHADE(b, 512, 2, SYSCLR_ACTIVETITLE);
        EXPECT_SHADE(b, 1000, menu_y, SYSCLR_MENU);
        EXPECT_SHADE(b, 512, 500, SYSCLR_WINDOW);
      })
      .focus(false)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        EXPECT_SHADE(b, 512, 2, SYSCLR_INACTIVETITLE);
      })
      .focus(true)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        EXPECT_SHADE(b, 512, 2, SYSCLR_ACTIVETITLE);
      })
      .key(display::Key::F5)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        // The dialog, inside the main window and without a title bar of
        // its own, leaves the main window active.
        EXPECT_SHADE(b, 512, 2, SYSCLR_ACTIVETITLE);
        EXPECT_GT(count(b, shown(SYSCLR_DIALOGBACKGROUND)), 1000) << "no dialog face";
        // The list under the dialog's title bar: white right of the text.
        EXPECT_GE(band_at(b, 900, shown(SYSCLR_ENTRYFIELD), 100, 2 * bar), 0) << "no white list";
        EXPECT_EQ(count(b, shown(SYSCLR_HILITEBACKGROUND)), 0) << "a selection before any";
      })
      .key(display::Key::Down)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        auto const item = session.device().font_metrics({ "Courier", 8 }).extent();
        EXPECT_GT(count(b, shown(SYSCLR_HILITEBACKGROUND)), 300 * item) << "no selection drawn";
      })
      .key(display::Key::Enter)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        // The box is centred on the desktop, its caption bar above the
        // middle; the main window under it is now inactive.
        box_bar = row_of(b, shown(gpi::clr_box_caption), 100, bar + 1);
        ASSERT_GT(box_bar, bar) << "no caption bar on the message box";
        EXPECT_LT(box_bar, 384);
        EXPECT_SHADE(b, 512, 2, SYSCLR_INACTIVETITLE);
        EXPECT_GT(count(b, shown(gpi::clr_box_background)), 1000);
      })
      .focus(false)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        ASSERT_GT(box_bar, 0);
        EXPECT_GE(in_row(b, box_bar + 1, shown(SYSCLR_INACTIVETITLE)), 100);
        EXPECT_EQ(in_row(b, box_bar + 1, shown(gpi::clr_box_caption)), 0);
      })
      .focus(true)
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        ++checks;
        ASSERT_GT(box_bar, 0);
        EXPECT_GE(in_row(b, box_bar + 1, shown(gpi::clr_box_caption)), 100);
      });
  run_program(session);
  EXPECT_EQ(checks, 8);
}

// A pull-down or a system menu is a window of its own that takes the keys,
// yet the frame it belongs to stays active while it is up, as it does to a
// screen reader: its title bar keeps the active colours.
TEST(WindowLook, AFrameStaysActiveWhileItsMenuIsUp)
{
  PixelSession session;
  session.write_items(record("Older headline"));
  int checks = 0;
  auto const active = [&](char const* what) {
    return [&checks, what](PixelScreen& s) {
      SCOPED_TRACE(what);
      ++checks;
      EXPECT_SHADE(s.pixels(), 512, 2, SYSCLR_ACTIVETITLE);
    };
  };
  session.screen()
      .ch('f', true)
      .check(active("the File menu by Alt+F"))
      .key(display::Key::Escape)
      .key(display::Key::Escape)
      .ch(' ', true)
      .check(active("the system menu by Alt+Space"))
      .key(display::Key::Escape)
      .check(active("no menu"));
  run_program(session);
  EXPECT_EQ(checks, 3);
}

}
