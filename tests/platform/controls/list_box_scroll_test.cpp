// SPDX-License-Identifier: MIT
// The list box scrolling by a copy: a view that moves by a few rows moves
// what the screen shows and paints only the rows it brings in and those
// whose selection changed. On the headless cell screen and the headless
// pixel screen, each of which makes the moves on its own copy of what it
// was sent, a table of steps must end on the very screen that a full
// repaint draws, and must have moved rows exactly where a copy is safe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/headless/pixel_screen.h"
#include "tests/support/headless_session.h"
#include "tests/support/host/list_host.h"
#include "tests/support/pixel_session.h"

namespace {

using tav::display::Key;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::display::RepaintEvent;
using tav::display::headless::HeadlessScreen;
using tav::display::headless::PixelScreen;
using tav::testing::ListGeometry;

// The arrows: a click on the scroll bar's down or up arrow.
enum class Step { Down, Up, Home, End, PageDown, WheelDown, WheelUp, ArrowDown, ArrowUp };

struct ScrollCase {
  char const* name;
  int records;
  ListGeometry list;
  bool covered; // a window above lies over part of the list
  std::vector<Step> steps;
  bool moves; // whether rows are to be moved by a copy
};

std::vector<Step> repeat(std::vector<Step> first, Step step, int times)
{
  first.insert(first.end(), static_cast<std::size_t>(times), step);
  return first;
}

// In a parent of 640 x 384 units (the whole 80 x 24 cell screen), the list
// 76 cells by 20 rows; and one whose lower four rows lie below the screen.
constexpr ListGeometry k_list { 16, 32, 608, 320 };
constexpr ListGeometry k_below_screen { 16, -64, 608, 416 };

std::vector<ScrollCase> const k_cases {
  { "Down at the bottom edge", 60, k_list, false, repeat({ Step::Home }, Step::Down, 30), true },
  { "Up at the top edge", 60, k_list, false, repeat({ Step::End }, Step::Up, 30), true },
  { "End, then Up past the top", 60, k_list, false, repeat({ Step::End }, Step::Up, 22), true },
  { "the wheel down and up", 60, k_list, false,
      { Step::WheelDown, Step::WheelDown, Step::WheelDown, Step::WheelDown, Step::WheelDown, Step::WheelDown,
          Step::WheelDown, Step::WheelDown, Step::WheelUp, Step::WheelUp, Step::WheelUp },
      true },
  { "the scroll bar's arrows", 60, k_list, false,
      { Step::ArrowDown, Step::ArrowDown, Step::ArrowDown, Step::ArrowDown, Step::ArrowUp, Step::ArrowUp }, true },
  { "Page Down, then Down", 60, k_list, false, repeat({ Step::Home, Step::PageDown }, Step::Down, 3), true },
  { "a list shorter than its box", 5, k_list, false, repeat(repeat({}, Step::Down, 8), Step::Up, 8), false },
  { "a list a window covers", 60, k_list, true, repeat({ Step::Home }, Step::Down, 30), false },
  { "a list cut by the screen's edge", 60, k_below_screen, false, repeat({ Step::Home }, Step::Down, 30), false },
};

// The host and its list of "record number 0" and up, the last on top, with
// the keyboard, and the window over it when the case asks for one; the
// message loop runs until the script ends.
void run_case(HAB hab, ScrollCase const& c)
{
  WinCreateMsgQueue(hab, 0);
  tav::testing::ListHost const host(hab, tav::testing::plain_host_proc, WS_VISIBLE, c.list, { 0, 1 });
  for (int i = 0; i < c.records; ++i)
    host.insert(0, ("record number " + std::to_string(i) + " of the list").c_str());
  if (c.covered)
    WinCreateWindow(HWND_DESKTOP, WC_STATIC, "over the list", WS_VISIBLE | SS_TEXT, 96, 96, 208, 64, NULLHANDLE,
        HWND_TOP, 9, nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, host.list());
  QMSG qmsg {};
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
}

// Where the pointer goes on a screen: over the list, on its scroll bar's
// arrows.
struct Spots {
  tav::display::Point middle, down_arrow, up_arrow;
};

// The steps, then everything invalidated and shown again: the script's
// last check sees the full repaint.
template <typename Screen>
void script(Screen& screen, ScrollCase const& c, Spots spots, typename Screen::Check before_repaint,
    typename Screen::Check after_repaint)
{
  for (Step step : c.steps) {
    switch (step) {
    case Step::Down:
      screen.key(Key::Down);
      break;
    case Step::Up:
      screen.key(Key::Up);
      break;
    case Step::Home:
      screen.key(Key::Home);
      break;
    case Step::End:
      screen.key(Key::End);
      break;
    case Step::PageDown:
      screen.key(Key::PageDown);
      break;
    case Step::WheelDown:
      screen.send(PointerEvent { MouseAction::WheelDown, 0, spots.middle });
      break;
    case Step::WheelUp:
      screen.send(PointerEvent { MouseAction::WheelUp, 0, spots.middle });
      break;
    case Step::ArrowDown:
    case Step::ArrowUp: {
      auto const at = step == Step::ArrowDown ? spots.down_arrow : spots.up_arrow;
      screen.send(PointerEvent { MouseAction::Press, 1, at });
      screen.send(PointerEvent { MouseAction::Release, 1, at }, 50);
      break;
    }
    }
  }
  screen.check([before_repaint](Screen& s) {
    before_repaint(s);
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
  });
  screen.send(RepaintEvent {});
  screen.check(after_repaint);
}

// Each cell as its glyph and its two colours, a row a line.
std::string cells_of(tav::display::cell::CellSurface const& shown)
{
  std::string out;
  for (int row = 0; row < shown.size().rows; ++row) {
    for (int col = 0; col < shown.size().cols; ++col) {
      auto const cell = shown.at(col, row);
      out += static_cast<char>(cell.byte);
      out += static_cast<char>('a' + static_cast<int>(cell.fg));
      out += static_cast<char>('a' + static_cast<int>(cell.bg));
    }
    out += '\n';
  }
  return out;
}

// The first pixel at which two buffers differ, as "x,y"; empty when none.
std::string first_difference(tav::display::raster::PixelBuffer const& a, tav::display::raster::PixelBuffer const& b)
{
  if (a.width() != b.width() || a.height() != b.height())
    return "the sizes";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y))
        return std::to_string(x) + "," + std::to_string(y);
  return {};
}

}

TEST(ListBoxScroll, TheCellScreenEndsAsAFullRepaintDrawsIt)
{
  for (auto const& c : k_cases) {
    tav::testing::HeadlessSession session;
    std::string scrolled, repainted;
    int moves = 0;
    script(
        session.screen(), c, { { 40, 12 }, { 77, 21 }, { 77, 2 } },
        [&](HeadlessScreen& s) {
          scrolled = cells_of(s.shown());
          moves = s.moves();
        },
        [&](HeadlessScreen& s) { repainted = cells_of(s.shown()); });
    run_case(session.start(), c);
    EXPECT_FALSE(repainted.empty()) << c.name << ": the script did not end";
    EXPECT_EQ(scrolled, repainted) << c.name << "\nscrolled:\n" << scrolled << "repainted:\n" << repainted;
    EXPECT_EQ(moves > 0, c.moves) << c.name << ": " << moves << " blocks moved";
  }
}

TEST(ListBoxScroll, ThePixelScreenEndsAsAFullRepaintDrawsIt)
{
  for (auto const& c : k_cases) {
    tav::testing::PixelSession session({ 640, 384 });
    tav::display::raster::PixelBuffer scrolled;
    std::string scrolled_against_painted = "not reached", against_repaint = "not reached";
    int moves = 0;
    script(
        session.screen(), c, { { 320, 192 }, { 616, 40 }, { 616, 344 } },
        [&](PixelScreen& s) {
          scrolled = s.seen();
          scrolled_against_painted = first_difference(s.seen(), s.pixels());
          moves = s.moves();
        },
        [&](PixelScreen& s) { against_repaint = first_difference(scrolled, s.pixels()); });
    run_case(session.session().start(), c);
    // Every move asked of the device is the list's rows from its top,
    // across their width (the list's left edge to its scroll bar), by
    // less than their height.
    int asked = 0;
    for (auto const& run : session.log().scrolls()) {
      asked += run.moved ? 1 : 0;
      EXPECT_EQ(run.area.left, c.list.x) << c.name;
      EXPECT_EQ(run.area.right, c.list.x + c.list.cx - session.device().metrics().scroll_bar_width) << c.name;
      EXPECT_EQ(run.area.top, c.list.y + c.list.cy) << c.name;
      EXPECT_TRUE(run.dy != 0 && std::abs(run.dy) < run.area.height()) << c.name << ": a move of " << run.dy;
    }
    EXPECT_EQ(asked > 0, c.moves) << c.name << ": " << asked << " moves asked of the device";
    EXPECT_EQ(scrolled_against_painted, "") << c.name << ": the screen differs from the pixels painted";
    EXPECT_EQ(against_repaint, "") << c.name << ": the screen differs from a full repaint";
    EXPECT_EQ(moves > 0, c.moves) << c.name << ": " << moves << " blocks moved";
  }
}

// A Down at the list's bottom edge sends the row it brings in, the two rows
// whose selection changed and the scroll bar; the rest of the list moves
// on the screen. Repainted whole, every row's text would change.
TEST(ListBoxScroll, ADownAtTheEdgeSendsAFewRowsOfCells)
{
  tav::testing::HeadlessSession session;
  auto& screen = session.screen();
  long long before = -1, after = -1;
  screen.key(Key::Home);
  for (int i = 0; i < 25; ++i)
    screen.key(Key::Down);
  screen.check([&](HeadlessScreen& s) { before = s.cells_sent(); });
  screen.key(Key::Down);
  screen.check([&](HeadlessScreen& s) { after = s.cells_sent(); });
  run_case(session.start(), { "one Down", 60, k_list, false, {}, true });
  ASSERT_GE(before, 0);
  // 76 columns: three rows of 75 text cells and the scroll bar's 20.
  EXPECT_LE(after - before, 3 * 75 + 20) << "cells sent for one scrolling Down";
  EXPECT_GT(after - before, 0);
}
