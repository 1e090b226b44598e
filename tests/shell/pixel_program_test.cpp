// The program on the pixel device: the keyword's highlight, the items'
// height and what Down sends, the maximised and the restored frame, and the
// menus' mnemonics, read back from the pixels.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/display/faces/faces.h"
#include "platform/gpi/palette.h"
#include "tests/support/pixel_session.h"
#include "tests/support/program/program_session.h"

namespace tav::testing {

namespace {

using display::Key;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

constexpr std::size_t k_record = 77;

std::string record(std::string text)
{
  text.resize(k_record, '\0');
  return text;
}

std::uint32_t rgb(PixelBuffer const& b, int x, int y)
{
  return b.at(x, y) & 0xFFFFFFu;
}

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

// The screen's new size is the desktop's, and the maximised main frame
// follows it: its title bar spans the new width, and nothing is left of the
// old one.
TEST(PixelProgram, MaximisedFrameFollowsTheDesktopsNewSize)
{
  PixelSession session;
  session.write_items(record("one"));
  std::uint32_t bar = 0;
  bool checked = false;
  session.screen()
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        bar = rgb(b, b.width() / 2, 2);
      })
      .resize({ 700, 500 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        EXPECT_EQ(b.width(), 700);
        EXPECT_EQ(b.height(), 500);
        EXPECT_EQ(session.device().desktop_size(), (display::Size { 700, 500 }));
        for (int x = 60; x < 600; x += 7)
          ASSERT_EQ(rgb(b, x, 2), bar) << "title bar missing at x " << x;
        checked = true;
      })
      .resize({ 1200, 900 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        for (int x = 60; x < 1100; x += 7)
          ASSERT_EQ(rgb(b, x, 2), bar) << "title bar missing at x " << x;
      });
  run_program(session);
  EXPECT_TRUE(checked);
  EXPECT_NE(bar, 0u);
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

Bar find_bar(PixelBuffer const& b, std::uint32_t colour)
{
  Bar bar;
  for (int y = 0; y < b.height() && bar.row < 0; ++y) {
    int run = 0;
    for (int x = 0; x < b.width(); ++x) {
      run = rgb(b, x, y) == colour ? run + 1 : 0;
      if (run == 40) {
        bar.row = y;
        break;
      }
    }
  }
  if (bar.row < 0)
    return bar;
  for (int x = 0; x < b.width(); ++x) {
    if (rgb(b, x, bar.row) == colour) {
      if (bar.left < 0)
        bar.left = x;
      bar.right = x + 1;
    }
  }
  return bar;
}

}

// A restored frame moves with its title bar and sizes with its border; a
// double-click on the bar maximises it again.
TEST(PixelProgram, RestoredFrameMovesByItsTitleBarAndSizesByItsBorder)
{
  PixelSession session;
  session.write_items(record("one"));
  auto const& m = session.device().metrics();
  int const h = 768;
  std::uint32_t colour = 0;
  Bar restored, moved, sized;
  session.screen()
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        colour = rgb(b, 512, 2);
      })
      // The maximise/restore button is the last on the bar.
      .click({ 1024 - m.title_button_width / 2, h - m.title_bar_height / 2 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        restored = find_bar(b, colour);
      })
      .check([&](PixelScreen&) {
        ASSERT_GE(restored.row, 0);
        int const y = h - 1 - (restored.row + 2);
        int const x = (restored.left + restored.right) / 2;
        session.screen().drag({ x, y }, { x + 40, y - 30 });
      })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        moved = find_bar(b, colour);
      })
      .check([&](PixelScreen&) {
        // The frame's right border lies right of the bar's two buttons.
        int const x = moved.right + 2 * static_cast<int>(m.title_button_width) + static_cast<int>(m.border.width) / 2;
        int const y = h - 1 - (moved.row + 60);
        session.screen().drag({ x, y }, { x - 100, y });
      })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        sized = find_bar(b, colour);
      });
  run_program(session);
  ASSERT_GE(restored.row, 0);
  EXPECT_LT(restored.right - restored.left, 1024 - 40) << "not restored";
  EXPECT_EQ(moved.left, restored.left + 40);
  EXPECT_EQ(moved.right, restored.right + 40);
  EXPECT_EQ(moved.row, restored.row + 30);
  EXPECT_EQ(sized.left, moved.left);
  EXPECT_EQ(sized.right, moved.right - 100);
  EXPECT_EQ(sized.row, moved.row);
}

}

namespace tav::testing {

}

namespace tav::testing {

// A menu's mnemonic is underlined: below the "x" of "Exit..." (shown red
// here, to be told apart from the rest of the item) runs a line as wide as
// the letter, which the letter's own two feet are not, at the face's own
// underline position and thickness.
TEST(PixelProgram, MenuMnemonicsAreUnderlined)
{
  PixelSession session;
  session.write_items(record("one"));
  int widest = 0;
  int lowest_red = -1;
  int underline_bottom = -2;
  bool checked = false;
  session.session().options().system_colors.push_back({ gpi::clr_mnemonic, display::Color::Red });
  session.screen().ch('f', true).check([&](PixelScreen& s) {
    PixelBuffer const& b = s.pixels();
    auto red = [&](int x, int y) {
      std::uint32_t const p = rgb(b, x, y);
      return ((p >> 16) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
    };
    int lowest = -1;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (red(x, y))
          lowest = y;
      }
    }
    ASSERT_GE(lowest, 0) << "no red mnemonic on the screen";
    lowest_red = lowest;
    auto const fm = session.device().font_metrics({});
    for (auto const& t : session.log().texts()) {
      if (t.bytes == "x" && t.underline == display::TextSpan { 0, 1 })
        underline_bottom = b.height() - (t.at.y + fm.descent) + fm.underline_position + fm.underline_thickness - 1;
    }
    int run = 0;
    for (int x = 0; x < b.width(); ++x) {
      run = red(x, lowest) ? run + 1 : 0;
      widest = std::max(widest, run);
    }
    checked = true;
  });
  run_program(session);
  EXPECT_TRUE(checked);
  std::string error;
  auto const system = display::faces::open_font("", display::faces::k_system_points, 96, error);
  ASSERT_TRUE(system) << error;
  EXPECT_GE(widest, system->advance('x') - 1);
  EXPECT_EQ(lowest_red, underline_bottom) << "the underline's last row, as the face has it";
}

}

namespace tav::testing {

}

namespace tav::testing {

}
