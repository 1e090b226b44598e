// SPDX-License-Identifier: MIT
// Where the window system tells the device the focus is: the area that the
// focus window answers WM_FOCUSAREA with, on the screen, kept inside what
// can be seen of that window; the window's upper-left cell when it answers
// nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Key;
using tav::display::Rect;
using tav::display::cell::CellPoint;
using tav::display::headless::HeadlessScreen;
using tav::testing::Received;
using tav::testing::RecordingDesktop;

TEST(FocusArea, TheFocusWindowsAnswerOnTheScreenInsideWhatCanBeSeen)
{
  RecordingDesktop desktop;
  // A 20 x 6 parent with its lower-left cell at column 10, row 18 from the
  // top; the child inside it starts 2 columns and 1 row in and runs 40
  // columns wide, past the parent's right edge at column 30. The child's
  // upper-left cell is column 12, row 15.
  HWND const parent = desktop.create_recorder(HWND_DESKTOP, 10, 5, 20, 6);
  HWND const child = desktop.create_recorder(parent, 2, 1, 40, 3);
  WinSetFocus(HWND_DESKTOP, child);

  struct Case {
    std::string what;
    std::optional<Rect> answer; // in the child's units; none: no answer
    CellPoint cursor;
  };
  std::vector<Case> const cases {
    { "no answer: the window's upper-left cell", std::nullopt, { 12, 15 } },
    { "an item's line box", Rect { 3 * 8, 1 * 16, 20 * 8, 2 * 16 }, { 15, 16 } },
    { "the child's own corner", Rect { 0, 2 * 16, 8, 3 * 16 }, { 12, 15 } },
    { "past the parent's right edge: its last column", Rect { 30 * 8, 0, 35 * 8, 16 }, { 29, 17 } },
    { "above the child: its top row", Rect { 4 * 8, 6 * 16, 9 * 8, 7 * 16 }, { 16, 15 } },
    { "below and left: its lower-left cell", Rect { -50 * 8, -9 * 16, 0, -8 * 16 }, { 12, 17 } },
  };
  std::optional<Rect> answer;
  tav::testing::reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.hwnd != child || r.msg != tav::core::WM_FOCUSAREA || !answer)
      return std::nullopt;
    *static_cast<Rect*>(r.mp1) = *answer;
    return MRFROMLONG(TRUE);
  };
  auto& s = desktop.screen();
  int checked = 0;
  for (auto const& c : cases) {
    s.check([&answer, c](HeadlessScreen&) { answer = c.answer; });
    s.ch('x'); // something happens; the screen is shown again
    s.check([&checked, c](HeadlessScreen& screen) {
      ++checked;
      EXPECT_EQ(screen.cursor(), c.cursor)
          << c.what << ": at col " << screen.cursor().col << ", row " << screen.cursor().row;
    });
  }
  // A focus window that cannot be seen leaves the cursor where it was.
  s.check([&](HeadlessScreen&) {
    answer = Rect { 0, 0, 8, 16 };
    tav::core::set_visible_style(*tav::core::find_window(parent), false);
  });
  s.ch('x');
  s.check([&checked, last = cases.back().cursor](HeadlessScreen& screen) {
    ++checked;
    EXPECT_EQ(screen.cursor(), last);
  });
  desktop.run_loop();
  EXPECT_EQ(checked, static_cast<int>(cases.size()) + 1);
}

}
