// SPDX-License-Identifier: MIT
// The program's main window, run through the real entry function on the
// headless screen: its layout maximised, restored and minimised, a terminal
// that changes size, the system menu, and the early return when the window
// cannot be made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "shell/tavrine.h"
#include "tests/support/case_name.h"
#include "tests/support/headless_session.h"
#include "tests/support/program/program_session.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Color;
using tav::display::Key;
using tav::display::cell::CellSize;
using tav::display::headless::HeadlessScreen;
using tav::testing::colour_row;
using tav::testing::glyph_row;
using tav::testing::glyph_rows;
using tav::testing::HeadlessSession;
using tav::testing::Layer;
using tav::testing::rows_match;

TEST(MainWindow, StartsMaximisedWithTitleAndMenuBars)
{
  HeadlessSession session;
  // Shows that the check ran; the expectations inside it say nothing if the script never gets
  // there.
  bool checked = false;
  session.screen().check([&](auto& s) {
    checked = true;
    EXPECT_EQ(tav::testing::glyph_row(s, 0, 0, 3), " ■ ") << "the system-menu button";
    EXPECT_EQ(s.row_text(1).substr(0, 6), " File ");
    EXPECT_EQ(s.title(), "Tavrine");
  });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(checked);
}

std::string const blank_row(80, ' ');

// The maximised main window at 80 x 24: the title bar with the system-menu
// glyph, the title it is listed under (its client's class, as it gives no
// title of its own) and the minimise and restore glyphs; the menu bar; the
// client, blank, down to the last row.
std::string const maximised_title = " ■                                 Tavrine                                 ▼  ↕ ";
std::string const maximised_menu = " File                                                                           ";

// The check only collects what is on the screen, and the comparisons follow once the program has
// ended.
TEST(MainWindowLayout, MaximisedAt80By24)
{
  HeadlessSession session;
  std::vector<std::string> text;
  std::vector<std::string> fg;
  std::vector<std::string> bg;
  std::string client_text;
  // Starts true and turns false at the first cell that is not black. It would also stay true if
  // the check did not run, which the size test on fg rules out.
  bool client_black = true;
  session.screen().check([&](auto& s) {
    for (int row = 0; row < 3; ++row) {
      text.push_back(glyph_row(s, row));
      fg.push_back(colour_row(s, row, Layer::Foreground));
      bg.push_back(colour_row(s, row, Layer::Background));
    }
    // The client is rows 2 to 23, 22 rows of 80 cells, which gives the 1760 blanks expected below.
    for (int row = 2; row < 24; ++row) {
      client_text += s.row_text(row);
      for (int col = 0; col < 80; ++col)
        client_black = client_black && s.cell(col, row).bg == Color::Black;
    }
  });
  EXPECT_EQ(run_program(session), 0);

  // Must come before fg[0] and the other elements are read, as the vectors are empty if the check
  // did not run.
  ASSERT_EQ(fg.size(), 3u) << "the screen was never checked";
  EXPECT_TRUE(rows_match(text, { maximised_title, maximised_menu, blank_row }));
  // The title bar is white on blue; the menu bar black on light grey, with
  // the mnemonic F in red; the client light grey on black.
  EXPECT_EQ(fg[0], std::string(80, 'W'));
  EXPECT_EQ(bg[0], std::string(80, 'B'));
  // One letter stands for each cell: the blank before File is K, the F is R, and the other 78
  // cells are K.
  EXPECT_EQ(fg[1], "KR" + std::string(78, 'K'));
  EXPECT_EQ(bg[1], std::string(80, 'g'));
  EXPECT_EQ(bg[2], std::string(80, 'K'));
  EXPECT_EQ(client_text, std::string(80 * 22, ' '));
  EXPECT_TRUE(client_black);
}

// The restored frame takes columns 10 to 69 and rows 3 to 20, 60 by 18 cells in the middle of 80
// by 24. Its right-hand glyph is ▲ in place of the maximised frame's ↕. Other tests take their
// click positions from this picture.
std::vector<std::string> const restored_screen {
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
  "░░░░░░░░░░┌──────────────────────────────────────────────────────────┐░░░░░░░░░░",
  "░░░░░░░░░░│ ■                      Tavrine                      ▼  ▲ │░░░░░░░░░░",
  "░░░░░░░░░░│ File                                                     │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░│                                                          │░░░░░░░░░░",
  "░░░░░░░░░░└──────────────────────────────────────────────────────────┘░░░░░░░░░░",
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
};

TEST(MainWindowLayout, RestoredFromTheSystemMenu)
{
  HeadlessSession session;
  std::vector<std::string> grid;
  std::vector<std::string> fg;
  std::vector<std::string> bg;
  // The click opens the system menu through the glyph at the left of the title bar, and r picks
  // Restore.
  session.screen().click(1, 0).ch('r').check([&](auto& s) {
    grid = glyph_rows(s, 0, 24);
    // These five rows hold one of each kind: desktop, top border, title bar, menu bar and client.
    // Comparing the colours of the rest would add little, as the glyphs of all 24 rows are
    // compared anyway.
    for (int row = 2; row <= 6; ++row) {
      fg.push_back(colour_row(s, row, Layer::Foreground));
      bg.push_back(colour_row(s, row, Layer::Background));
    }
  });
  EXPECT_EQ(run_program(session), 0);

  EXPECT_TRUE(rows_match(grid, restored_screen));
  // Rows 2 to 6: the desktop, the border, the title bar (white on blue), the
  // menu bar (black on light grey, F in red), the client.
  std::string const desk(10, 'd');
  std::string const desk_bg(10, 'K');
  // Each row adds up to 80 cells: 10 of desktop, a border cell, 58 inside the frame, a border
  // cell, 10 of desktop. The client is blank but its cells still carry the light grey foreground.
  std::vector<std::string> const expected_fg {
    std::string(80, 'd'),
    desk + std::string(60, 'W') + desk,
    desk + "W" + std::string(58, 'W') + "W" + desk,
    desk + "W" + "KR" + std::string(56, 'K') + "W" + desk,
    desk + "W" + std::string(58, 'g') + "W" + desk,
  };
  std::vector<std::string> const expected_bg {
    std::string(80, 'K'),
    desk_bg + std::string(60, 'K') + desk_bg,
    desk_bg + "K" + std::string(58, 'B') + "K" + desk_bg,
    desk_bg + "K" + std::string(58, 'g') + "K" + desk_bg,
    desk_bg + "K" + std::string(58, 'K') + "K" + desk_bg,
  };
  // Element 0 of both vectors is screen row 2.
  EXPECT_TRUE(rows_match(fg, expected_fg, 2));
  EXPECT_TRUE(rows_match(bg, expected_bg, 2));
}

TEST(MainWindowLayout, MinimisedFromTheSystemMenu)
{
  HeadlessSession session;
  std::vector<std::string> grid;
  std::string icon_fg;
  std::string icon_bg;
  session.screen().click(1, 0).ch('n').check([&](auto& s) {
    grid = glyph_rows(s, 0, 24);
    // Sixteen cells, two more than the icon is wide, so that its right edge shows in the colours.
    icon_fg = colour_row(s, 23, Layer::Foreground, 0, 16);
    icon_bg = colour_row(s, 23, Layer::Background, 0, 16);
  });
  EXPECT_EQ(run_program(session), 0);

  // Only the icon is left, at the lower-left corner of the desktop.
  std::vector<std::string> expected(
      23, "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
  // The icon fills 14 cells of the last row: a blank, the glyph, a blank, the seven letters of the
  // title and four blanks. The desktop goes on from column 14.
  expected.push_back(" ■ Tavrine    ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
  EXPECT_TRUE(rows_match(grid, expected));
  EXPECT_EQ(icon_fg, std::string(14, 'W') + "dd");
  EXPECT_EQ(icon_bg, std::string(14, 'B') + "KK");
}

TEST(MainWindowLayout, MaximizeFromTheSystemMenuBringsBackTheFirstLook)
{
  HeadlessSession session;
  std::string restored_title;
  std::vector<std::string> text;
  // The frame is restored first and then maximised again. The system-menu glyph moves with it,
  // from column 1 of row 0 to column 12 of row 4, so the second click goes there.
  session.screen()
      .click(1, 0)
      .ch('r')
      .check([&](auto& s) { restored_title = glyph_row(s, 4); })
      .click(12, 4)
      .ch('x')
      .check([&](auto& s) {
        text = { glyph_row(s, 0), glyph_row(s, 1), glyph_row(s, 23) };
      });
  EXPECT_EQ(run_program(session), 0);
  // Proves that the frame was restored in between. If it had stayed maximised throughout, the last
  // comparison would pass without testing anything.
  ASSERT_NE(restored_title.find("■"), std::string::npos);
  EXPECT_TRUE(rows_match(text, { maximised_title, maximised_menu, blank_row }));
}

struct ResizeCase {
  const char* name;
  CellSize size;
  // The whole title row expected at this size, as wide as size.cols.
  std::string title;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, ResizeCase const& c)
{
  return out << c.name;
}

class MainWindowResize : public ::testing::TestWithParam<ResizeCase> { };

TEST_P(MainWindowResize, TheMaximisedFrameFollowsTheScreen)
{
  ResizeCase const& c = GetParam();
  HeadlessSession session;
  std::vector<std::string> text;
  std::string last_row;
  bool client_blank = true;
  CellSize shown {};
  // The resize is a step of the script, so the program starts at the usual size and meets the new
  // one while it runs.
  session.screen().resize(c.size).check([&](auto& s) {
    shown = s.shown().size();
    text = { glyph_row(s, 0), glyph_row(s, 1) };
    last_row = s.row_text(c.size.rows - 1);
    // Starts below the title and menu bars and goes to the last row of the new size; for 10 by 3
    // that leaves row 2 alone.
    for (int row = 2; row < c.size.rows; ++row)
      for (int col = 0; col < c.size.cols; ++col)
        client_blank = client_blank && s.cell(col, row).byte == ' ' && s.cell(col, row).bg == Color::Black;
  });
  EXPECT_EQ(run_program(session), 0);

  EXPECT_EQ(shown, c.size) << c.name;
  // " File " takes six cells and blanks fill the rest, four of them at 10 columns. A case narrower
  // than six columns would make the count negative, and the cast would turn it into a huge length.
  std::string const menu = " File " + std::string(static_cast<std::size_t>(c.size.cols - 6), ' ');
  EXPECT_TRUE(rows_match(text, { c.title, menu })) << c.name;
  EXPECT_TRUE(client_blank) << c.name << ": the client does not fill the new screen";
}

// The glyphs and their blanks take three cells at the left and six at the right; the title is
// centred in what remains. At 40 columns that is 31 cells, so 12 blanks stand on each side of the
// seven letters. At 10 columns one cell remains and the title is cut to its T.
INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowResize,
    ::testing::Values(
        ResizeCase { "Wider", { 100, 30 },
            " ■                                           Tavrine                                           ▼  ↕ " },
        ResizeCase { "Smaller", { 40, 12 }, " ■             Tavrine             ▼  ↕ " },
        ResizeCase { "Tiny", { 10, 3 }, " ■ T ▼  ↕ " }),
    tav::testing::CaseName {});

TEST(MainWindowResize, AScreenOfNoSizeAndBackRestoresTheFirstLook)
{
  HeadlessSession session;
  std::vector<std::string> text;
  // Neither 1 by 1 nor 0 by 0 has room for the two bars. What counts is that the program comes
  // through both and lays the frame out afresh at 80 by 24.
  session.screen().resize({ 1, 1 }).resize({ 0, 0 }).resize({ 80, 24 }).check([&](auto& s) {
    text = { glyph_row(s, 0), glyph_row(s, 1), glyph_row(s, 23) };
  });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(rows_match(text, { maximised_title, maximised_menu, blank_row }));
}

// The frame was 60 by 18 cells, more than the new 40 by 12 screen can hold. Its corners must then
// be the screen's corners, with the whole border in sight.
TEST(MainWindowResize, ARestoredFrameIsKeptOnAScreenThatShrank)
{
  HeadlessSession session;
  std::string top;
  std::string bottom;
  session.screen().click(1, 0).ch('r').resize({ 40, 12 }).check([&](auto& s) {
    top = glyph_row(s, 0);
    bottom = glyph_row(s, 11);
  });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_EQ(
      top, "┌" + [] {
        std::string line;
        // The line character takes several bytes, so the string constructor that repeats one char
        // cannot build this row. 38 of them and the two corners make 40 columns.
        for (int i = 0; i < 38; ++i)
          line += "─";
        return line;
      }() + "┐");
  EXPECT_TRUE(bottom.starts_with("└")) << bottom;
  EXPECT_TRUE(bottom.ends_with("┘")) << bottom;
}

// Ways to choose Close from the system menu, from each of the frame's sizes.
struct CloseCase {
  const char* name;
  // Appends the steps that choose Close, starting from the maximised frame the program opens with.
  std::function<void(HeadlessScreen&)> steps;
};

std::ostream& operator<<(std::ostream& out, CloseCase const& c)
{
  return out << c.name;
}

class SystemMenuClose : public ::testing::TestWithParam<CloseCase> { };

// Close from the system menu differs from Exit in the File menu: no question comes up and the
// program ends directly.
TEST_P(SystemMenuClose, EndsTheProgramAtOnceWithoutAsking)
{
  HeadlessSession session;
  GetParam().steps(session.screen());
  // Were the program still running, or asking, it would come to these.
  bool ran_on = false;
  // The Enter would answer a question box if one came up, and the check behind it would then set
  // ran_on.
  session.screen().key(Key::Enter).check([&](auto&) { ran_on = true; });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_FALSE(ran_on) << GetParam().name;
  // The steps left in the script show that the program ended before it came to them.
  EXPECT_FALSE(session.screen().script_done()) << GetParam().name;
}

// AltSpaceUpEnter relies on Up going round from the first item of the menu to the last, which is
// Close. FromRestored clicks at (12, 4), where the restored frame has its system-menu glyph.
INSTANTIATE_TEST_SUITE_P(Ways, SystemMenuClose,
    ::testing::Values(CloseCase { "ClickGlyphThenClose", [](HeadlessScreen& s) { s.click(1, 0).click(4, 6); } },
        CloseCase { "AltSpaceThenC", [](HeadlessScreen& s) { s.ch(' ', true).ch('c'); } },
        CloseCase { "AltSpaceUpEnter", [](HeadlessScreen& s) { s.ch(' ', true).key(Key::Up).key(Key::Enter); } },
        CloseCase { "DoubleClickOnTheGlyph", [](HeadlessScreen& s) { s.double_click(1, 0); } },
        CloseCase { "FromRestored", [](HeadlessScreen& s) { s.click(1, 0).ch('r').click(12, 4).ch('c'); } },
        CloseCase { "FromMinimised", [](HeadlessScreen& s) { s.click(1, 0).ch('n').ch(' ', true).ch('c'); } }),
    tav::testing::CaseName {});

// The glyphs at the right of the title bar: minimise, and restore (the
// frame is maximised) which becomes maximise once the frame is restored.
TEST(TitleBarGlyphs, MinimiseRestoreAndMaximise)
{
  HeadlessSession session;
  std::string icon;
  std::string restored_top;
  std::string restored_title;
  std::vector<std::string> maximised;
  // In the maximised title bar ▼ stands in column 75 and ↕ in column 78. In the restored one ▲
  // stands in column 67 of row 4; the click at column 66 lands on the blank beside it, which has
  // to work as part of the same button.
  session.screen()
      .click(75, 0)
      .check([&](auto& s) { icon = glyph_row(s, 23, 0, 14); })
      .key(Key::Enter) // back to the maximised size it had
      .click(78, 0)
      .check([&](auto& s) {
        // The last two arguments are the first column and the one after the last, so 10 and 12
        // give two cells: the corner and the start of the border.
        restored_top = glyph_row(s, 3, 10, 12);
        restored_title = glyph_row(s, 4);
      })
      .click(66, 4)
      .check([&](auto& s) {
        maximised = { glyph_row(s, 0), glyph_row(s, 1) };
      });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_EQ(icon, " ■ Tavrine    ");
  EXPECT_EQ(restored_top, "┌─");
  EXPECT_EQ(restored_title, restored_screen[4]);
  EXPECT_TRUE(rows_match(maximised, { maximised_title, maximised_menu }));
}

struct RestoreCase {
  const char* name;
  // Appends the steps that restore the frame; they run with the frame already minimised to its
  // icon.
  std::function<void(HeadlessScreen&)> restore;
};

std::ostream& operator<<(std::ostream& out, RestoreCase const& c)
{
  return out << c.name;
}

class MinimiseAndRestore : public ::testing::TestWithParam<RestoreCase> { };

TEST_P(MinimiseAndRestore, BringsTheFrameBack)
{
  HeadlessSession session;
  std::string icon;
  // The icon's cells are kept to prove that the frame was minimised, and to compare with the same
  // cells after the restore.
  session.screen().click(1, 0).ch('n').check([&](auto& s) { icon = glyph_row(s, 23, 0, 14); });
  GetParam().restore(session.screen());
  // The frame is back when its title bar stands over its menu bar, the icon
  // is gone, and keys reach the frame again. It was maximised before it was
  // minimised, so it comes back maximised.
  int title_row = -1;
  bool menu_under_title = false;
  std::string icon_after;
  bool menu_selected = false;
  session.screen()
      .check([&](auto& s) {
        // Row 23 is left out because the icon there shows the same glyph, and because the test
        // looks at the row below each candidate.
        for (int row = 0; row < 23 && title_row < 0; ++row)
          if (glyph_row(s, row).find("■") != std::string::npos
              && s.row_text(row + 1).find(" File ") != std::string::npos)
            title_row = row;
        if (title_row >= 0)
          menu_under_title = s.row_text(title_row + 1).find(" File ") != std::string::npos;
        icon_after = glyph_row(s, 23, 0, 14);
      })
      .key(Key::F10)
      .check([&](auto& s) {
        // Runs after the first check has set title_row. Without a title bar there is no row to
        // look in, and menu_selected stays false.
        if (title_row >= 0) {
          auto const at = static_cast<int>(s.row_text(title_row + 1).find(" File "));
          // Two cells on from the start of " File " is its i, which avoids the F with its own
          // colour. The menu bar is light grey, so a black background here means the item is
          // highlighted.
          menu_selected = s.cell(at + 2, title_row + 1).bg == Color::Black;
        }
      });
  EXPECT_EQ(run_program(session), 0);

  // If the frame was not minimised, the results below would say nothing about restoring it.
  ASSERT_EQ(icon, " ■ Tavrine    ") << "the frame was not minimised";
  EXPECT_EQ(title_row, 0) << GetParam().name << ": not back at its maximised size";
  EXPECT_TRUE(menu_under_title) << GetParam().name;
  EXPECT_NE(icon_after, icon) << GetParam().name << ": the icon is still there";
  EXPECT_TRUE(menu_selected) << GetParam().name << ": F10 did not reach the restored frame";
}

// A double click restores the frame directly, while a single click opens the icon's system menu,
// where r picks Restore. After Alt+Space, Restore is already highlighted, so Enter is enough.
INSTANTIATE_TEST_SUITE_P(Ways, MinimiseAndRestore,
    ::testing::Values(RestoreCase { "EnterOnTheIcon", [](HeadlessScreen& s) { s.key(Key::Enter); } },
        RestoreCase { "DoubleClickOnTheIcon", [](HeadlessScreen& s) { s.double_click(3, 23); } },
        RestoreCase { "ClickOnTheIconThenRestore", [](HeadlessScreen& s) { s.click(3, 23).ch('r'); } },
        RestoreCase { "AltSpaceThenRestore", [](HeadlessScreen& s) { s.ch(' ', true).key(Key::Enter); } }),
    tav::testing::CaseName {});

TEST(MinimisedFrame, ItsSystemMenuLeavesTheIconInSight)
{
  HeadlessSession session;
  std::string icon;
  bool menu_open = false;
  // The icon is in the last row, so its menu has to open upwards. Close is looked for in row 21,
  // and the icon's own cells must still be readable in row 23.
  session.screen().click(1, 0).ch('n').click(3, 23).check([&](auto& s) {
    icon = glyph_row(s, 23, 0, 14);
    menu_open = s.row_text(21).find("Close") != std::string::npos;
  });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(menu_open);
  EXPECT_EQ(icon, " ■ Tavrine    ");
}

// The parameter is the number of windows the session allows the program to make.
class EarlyReturn : public ::testing::TestWithParam<std::size_t> { };

TEST_P(EarlyReturn, WithoutItsWindowsTheProgramEndsBeforeItsLoop)
{
  HeadlessSession session;
  // Has to be set before run_program, which makes the windows.
  session.options().window_capacity = GetParam();
  bool checked = false;
  session.screen().key(Key::F5).check([&](auto&) { checked = true; });
  EXPECT_EQ(run_program(session), 0) << "capacity " << GetParam();
  // The exit code is 0 here as after a normal run, so it cannot tell the two apart. The screen's
  // count of waits can: a program that reached its message loop would have waited for input.
  EXPECT_EQ(session.screen().waits(), 0) << "capacity " << GetParam() << ": the message loop ran";
  EXPECT_FALSE(checked);
  EXPECT_EQ(hwndFrame, NULLHANDLE) << "capacity " << GetParam();
}

// The frame, its title bar, its menu bar and its client: four windows. Any
// fewer, and the main window cannot be made.
INSTANTIATE_TEST_SUITE_P(TooFewWindows, EarlyReturn, ::testing::Values(0u, 1u, 2u, 3u));

// The counterpart of EarlyReturn: with one window more than its largest case the program does run
// and waits for input. This shows that the limit, not something else in the setup, causes the
// early end.
TEST(EarlyReturnControl, FourWindowsAreEnoughToRun)
{
  HeadlessSession session;
  session.options().window_capacity = 4;
  bool checked = false;
  session.screen().check([&](auto& s) { checked = s.row_text(1).starts_with(" File "); });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(checked);
  EXPECT_GT(session.screen().waits(), 0);
}

}

// A restored frame dragged by its title bar far above the top of the screen
// stops with its top at the screen's top: the title bar stays in sight and
// can be taken again to drag the frame back down.
TEST(MainWindowDrag, ATitleBarDraggedAboveTheScreenStaysReachable)
{
  using tav::display::MouseAction;
  using tav::display::PointerEvent;
  HeadlessSession session;
  int title_row = -1;
  std::string moved_back;
  auto& screen = session.screen();
  // The frame is restored first, as the drag needs one that does not fill the screen; its title
  // bar is then in row 4.
  screen.click(1, 0).ch('r');
  // The pointer goes 34 rows up, from row 4 to row -30, far more than the frame can follow.
  screen.mouse(PointerEvent { MouseAction::Press, 1, { 40, 4 } }, 1000)
      .mouse(PointerEvent { MouseAction::Move, 1, { 40, -30 } }, 50)
      .mouse(PointerEvent { MouseAction::Release, 1, { 40, -30 } }, 50)
      .check([&](HeadlessScreen& s) {
        // Finds the title bar by ten blue cells in a row instead of by its text, and stops at the
        // first such row.
        for (int row = 0; row < 24 && title_row < 0; ++row) {
          if (colour_row(s, row, Layer::Background).find("BBBBBBBBBB") != std::string::npos)
            title_row = row;
        }
        // With no title bar in sight there is nothing to take hold of; title_row stays -1 and the
        // expectations after the run fail.
        if (title_row < 0)
          return;
        // The second drag is queued from inside the check because its starting row is known only
        // now. It moves the frame down eight rows, so a title bar found in row 1 must turn up in
        // row 9.
        s.mouse(PointerEvent { MouseAction::Press, 1, { 40, title_row } }, 1000)
            .mouse(PointerEvent { MouseAction::Move, 1, { 40, title_row + 8 } }, 50)
            .mouse(PointerEvent { MouseAction::Release, 1, { 40, title_row + 8 } }, 50)
            .check([&](HeadlessScreen& after) { moved_back = colour_row(after, title_row + 8, Layer::Background); });
      });
  EXPECT_EQ(run_program(session), 0);
  // Row 1 and not row 0, because the frame's top border takes the first row.
  EXPECT_EQ(title_row, 1) << "the title bar is not just below the screen's top";
  EXPECT_NE(moved_back.find("BBBBBBBBBB"), std::string::npos) << moved_back;
}
