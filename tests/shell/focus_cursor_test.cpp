// SPDX-License-Identifier: MIT
// The terminal's hidden cursor stands on the focus after every step, where
// screen readers and braille displays that follow the cursor read: the first
// letter of the highlighted menu item, the first character of the selected
// headline, the first letter of the focused button's label, the minimised
// frame's label. Run through the real program on the headless screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/cell/cell_device.h"
#include "platform/display/headless/headless_presenter.h"
#include "shell/tavrine.h"
#include "tests/support/headless_session.h"
#include "tests/support/program/program_session.h"

namespace {

using tav::display::Key;
using tav::display::Rect;
using tav::display::cell::CellDevice;
using tav::display::cell::CellPoint;
using tav::display::cell::CellSize;
using tav::display::headless::HeadlessPresenter;
using tav::display::headless::HeadlessScreen;
using tav::testing::HeadlessSession;

// Where text starts on the screen; {-1, -1} when it is not there, or more
// than once.
CellPoint only_place_of(HeadlessScreen const& s, std::string const& text)
{
  CellPoint found { -1, -1 };
  int seen = 0;
  for (int row = 0; row < s.size().rows; ++row) {
    std::string const line = s.row_text(row);
    for (auto at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
      found = { static_cast<int>(at), row };
      ++seen;
    }
  }
  return seen == 1 ? found : CellPoint { -1, -1 };
}

std::string where(CellPoint p)
{
  return "col " + std::to_string(p.col) + ", row " + std::to_string(p.row);
}

// A step of the script and the text (shown exactly once) whose character at
// offset the cursor must stand on after it; with no text, the cell.
struct Step {
  std::string name;
  std::function<void(HeadlessScreen&)> act;
  std::string text;
  int offset { 0 };
  CellPoint cell {};
};

// The first cell of the main window's client, below the menu bar.
CellPoint const client_corner { 0, 2 };

void expect_cursor_after_each(HeadlessSession& session, std::vector<Step> const& steps)
{
  auto& s = session.screen();
  int checked = 0;
  for (auto const& step : steps) {
    step.act(s);
    s.check([&checked, step](HeadlessScreen& screen) {
      ++checked;
      CellPoint want = step.cell;
      if (!step.text.empty()) {
        CellPoint const at = only_place_of(screen, step.text);
        ASSERT_GE(at.row, 0) << step.name << ": \"" << step.text << "\" is not shown once\n" << screen.text();
        want = { at.col + step.offset, at.row };
      }
      EXPECT_EQ(screen.cursor(), want) << step.name << ": the cursor is at " << where(screen.cursor()) << ", not at "
                                       << where(want) << "\n"
                                       << screen.text();
    });
  }
  run_program(session);
  EXPECT_EQ(checked, static_cast<int>(steps.size())) << "the script did not run to its end";
}

auto key(Key k, bool alt = false)
{
  return [k, alt](HeadlessScreen& s) { s.key(k, alt); };
}
auto letter(char c, bool alt = false)
{
  return [c, alt](HeadlessScreen& s) { s.ch(c, alt); };
}
auto nothing()
{
  return [](HeadlessScreen&) {};
}

TEST(FocusCursor, FollowsTheMenus)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "only" }));
  expect_cursor_after_each(session,
      {
          { "the start: the client has the focus", nothing(), "", 0, client_corner },
          { "F10", key(Key::F10), " File ", 1 },
          { "Right, round to the only item", key(Key::Right), " File ", 1 },
          { "Down opens File", key(Key::Down), "Dialog...", 0 },
          { "Down", key(Key::Down), "Exit...", 0 },
          { "Down, round past the separator", key(Key::Down), "Dialog...", 0 },
          { "Up", key(Key::Up), "Exit...", 0 },
          { "Escape back to the bar", key(Key::Escape), " File ", 1 },
          { "Alt+F", letter('f', true), "Dialog...", 0 },
          { "Escape twice, out of the menus", [](HeadlessScreen& s) { s.key(Key::Escape).key(Key::Escape); }, "", 0,
              client_corner },
          { "Alt+Space, the system menu", letter(' ', true), "Restore", 0 },
          { "Down", key(Key::Down), "Minimize", 0 },
          { "Down, past the disabled Maximize", key(Key::Down), "Close", 0 },
          { "Escape", key(Key::Escape), "", 0, client_corner },
      });
}

// Records "headline 0" to "headline n-1", every third with the keyword.
std::string items_text(int n)
{
  std::string all;
  for (int i = 0; i < n; ++i) {
    std::string line = "headline " + std::to_string(i) + (i % 3 == 0 ? " SELL" : "");
    line.resize(75, ' ');
    all += line + "\r\n";
  }
  return all;
}

// The list shows the last record first: "headline 39" is the first item.
TEST(FocusCursor, FollowsTheSelectedHeadline)
{
  HeadlessSession session;
  session.write_items(items_text(40));
  expect_cursor_after_each(session,
      {
          { "F5, nothing selected: the first row", key(Key::F5), "headline 39 ", 0 },
          { "Down selects the first item", key(Key::Down), "headline 39 ", 0 },
          { "Down", key(Key::Down), "headline 38 ", 0 },
          { "Down", key(Key::Down), "headline 37 ", 0 },
          { "Up: back on the row above", key(Key::Up), "headline 38 ", 0 },
          { "Page Down", key(Key::PageDown), "headline 25 ", 0 },
          { "End: the last item, scrolled into view", key(Key::End), "headline 0 ", 0 },
          { "Home", key(Key::Home), "headline 39 ", 0 },
          { "a click on the fifth row", [](HeadlessScreen& s) { s.click(30, 14); }, "headline 35 ", 0 },
          { "the wheel", [](HeadlessScreen& s) { s.wheel(30, 14, tav::display::MouseAction::WheelDown); },
              "headline 32 ", 0 },
          { "a resize keeps it on the selection",
              [](HeadlessScreen& s) {
                s.resize({ 100, 30 });
              },
              "headline 32 ", 0 },
          { "and back",
              [](HeadlessScreen& s) {
                s.resize({ 80, 24 });
              },
              "headline 32 ", 0 },
          { "Enter: the box's OK button", key(Key::Enter), "[ OK ]", 2 },
          { "OK: back on the selection", key(Key::Enter), "headline 32 ", 0 },
      });
}

TEST(FocusCursor, FollowsTheFocusedButton)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "only" }));
  expect_cursor_after_each(session,
      {
          { "F3", key(Key::F3), "[ OK ]", 2 },
          { "Tab", key(Key::Tab), "[ Cancel ]", 2 },
          { "Tab, round", key(Key::Tab), "[ OK ]", 2 },
          { "Right", key(Key::Right), "[ Cancel ]", 2 },
          { "Left", key(Key::Left), "[ OK ]", 2 },
          { "Down", key(Key::Down), "[ Cancel ]", 2 },
          { "a resize",
              [](HeadlessScreen& s) {
                s.resize({ 60, 12 });
              },
              "[ Cancel ]", 2 },
          { "Escape: Cancel, back on the client", key(Key::Escape), "", 0, client_corner },
      });
}

TEST(FocusCursor, StandsOnTheMinimisedFramesLabel)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "only" }));
  expect_cursor_after_each(session,
      {
          { "Alt+Space, n: minimised", [](HeadlessScreen& s) { s.ch(' ', true).ch('n'); }, "Tavrine", 0 },
          { "a resize",
              [](HeadlessScreen& s) {
                s.resize({ 50, 10 });
              },
              "Tavrine", 0 },
          { "its system menu", letter(' ', true), "Restore", 0 },
          { "Escape", key(Key::Escape), "Tavrine", 0 },
          { "Enter restores it", key(Key::Enter), "", 0, client_corner },
      });
}

// The device's end of it: the cursor goes to the cell of the area's
// upper-left corner, always on the screen, and moving it alone is shown.
TEST(FocusCursor, CellDevicePutsItOnTheCornerCell)
{
  auto screen = std::make_shared<HeadlessScreen>(CellSize { 10, 5 });
  CellDevice device(std::make_unique<HeadlessPresenter>(screen));
  device.present();
  struct Case {
    Rect area;
    CellPoint cell;
  };
  // 8 units a cell across, 16 up; row 0 is the top (y 64 to 80).
  std::vector<Case> const cases {
    { { 0, 64, 8, 80 }, { 0, 0 } },
    { { 16, 0, 80, 16 }, { 2, 4 } },
    { { 24, 32, 40, 48 }, { 3, 2 } },
    { { 27, 30, 40, 47 }, { 3, 2 } }, // inside a cell: that cell
    { { -50, 200, 0, 300 }, { 0, 0 } }, // off the screen: the nearest cell on it
    { { 500, -40, 600, -20 }, { 9, 4 } },
    { { INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN }, { 0, 4 } },
  };
  CellPoint shown;
  for (auto const& c : cases) {
    int const before = screen->presents();
    device.focus_at(c.area);
    device.present();
    EXPECT_EQ(screen->cursor(), c.cell) << c.area.left << "," << c.area.top;
    EXPECT_EQ(screen->presents(), before + (c.cell == shown ? 0 : 1)) << "a move alone is shown, and only a move";
    shown = c.cell;
  }
  int const before = screen->presents();
  device.focus_at(cases.back().area);
  device.present();
  EXPECT_EQ(screen->presents(), before) << "no move, nothing changed: nothing to show";
}

}
