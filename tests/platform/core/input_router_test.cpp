// SPDX-License-Identifier: MIT
// Input routing: mouse presses go to the window under the pointer, in its
// own coordinates, and two presses make a double-click only on the same cell
// and within the double-click time; keys go to the focus window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input_router.h"
#include "tests/support/case_name.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Millis;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::testing::received;
using tav::testing::RecordingDesktop;

struct Press {
  int col;
  int row;
  Millis after; // since the step before
  int button { 1 };
};

struct ClickCase {
  const char* name;
  std::vector<Press> presses;
  std::string expected; // per left press: 'D' down, '2' double-click
};

std::ostream& operator<<(std::ostream& out, ClickCase const& c)
{
  return out << c.name;
}

class DoubleClick : public ::testing::TestWithParam<ClickCase> { };

TEST_P(DoubleClick, OnlyTheSameCellWithinTheTimeMakesOne)
{
  ClickCase const& c = GetParam();
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  for (auto const& p : c.presses) {
    desktop.screen().mouse(PointerEvent { MouseAction::Press, p.button, { p.col, p.row } }, p.after);
    desktop.screen().mouse(PointerEvent { MouseAction::Release, p.button, { p.col, p.row } }, 0);
  }
  desktop.run_loop();

  std::string got;
  for (auto const& r : received()) {
    if (r.hwnd != w)
      continue;
    if (r.msg == WM_BUTTON1DOWN)
      got += 'D';
    if (r.msg == WM_BUTTON1DBLCLK)
      got += '2';
  }
  EXPECT_EQ(got, c.expected) << c.name;
  // Every left press is followed by its release.
  EXPECT_EQ(tav::testing::received_by(w, WM_BUTTON1UP).size(), c.expected.size()) << c.name;
}

constexpr Millis limit = tav::display::cell::cell_double_click_time;

INSTANTIATE_TEST_SUITE_P(Mouse, DoubleClick,
    ::testing::Values(ClickCase { "QuickOnTheSameCell", { { 5, 5, 1000 }, { 5, 5, 100 } }, "D2" },
        ClickCase { "AtTheLimit", { { 5, 5, 1000 }, { 5, 5, limit } }, "D2" },
        ClickCase { "JustPastTheLimit", { { 5, 5, 1000 }, { 5, 5, limit + 1 } }, "DD" },
        ClickCase { "NextColumn", { { 5, 5, 1000 }, { 6, 5, 50 } }, "DD" },
        ClickCase { "NextRow", { { 5, 5, 1000 }, { 5, 6, 50 } }, "DD" },
        // A double-click uses up both presses: a third quick one starts anew.
        ClickCase { "ThirdQuickPress", { { 5, 5, 1000 }, { 5, 5, 100 }, { 5, 5, 100 } }, "D2D" },
        ClickCase { "FourQuickPresses", { { 5, 5, 1000 }, { 5, 5, 100 }, { 5, 5, 100 }, { 5, 5, 100 } }, "D2D2" },
        ClickCase { "BackToTheFirstCell", { { 5, 5, 1000 }, { 6, 5, 100 }, { 5, 5, 100 } }, "DDD" },
        // Only the first button clicks; another button's press is no click.
        ClickCase { "OtherButtonOnly", { { 5, 5, 1000, 3 }, { 5, 5, 100, 3 } }, "" }),
    tav::testing::CaseName {});

TEST(MouseRouting, PressesGoToTheWindowUnderThePointerInItsOwnCoordinates)
{
  RecordingDesktop desktop;
  // Rows count from the screen's top; windows are placed from its bottom.
  HWND const back = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  HWND const front = desktop.create_recorder(HWND_DESKTOP, 10, 10, 20, 4); // rows 10..13, cols 10..29
  HWND const inner = desktop.create_recorder(front, 2, 1, 5, 1); // row 12, cols 12..16
  desktop.screen().click(0, 0).click(10, 13).click(12, 12).click(16, 12).click(17, 12).click(29, 10);
  desktop.run_loop();

  struct Hit {
    HWND hwnd;
    int x;
    int y;
  };
  std::vector<Hit> hits;
  for (auto const& r : received())
    if (r.msg == WM_BUTTON1DOWN)
      hits.push_back({ r.hwnd, static_cast<SHORT>(SHORT1FROMMP(r.mp1)), static_cast<SHORT>(SHORT2FROMMP(r.mp1)) });
  // Each press names the centre of its cell: 8 units a cell across, 16 up.
  std::vector<Hit> const expected { { back, 4, 23 * 16 + 8 }, { front, 4, 8 }, { inner, 4, 8 }, { inner, 36, 8 },
    { front, 7 * 8 + 4, 24 }, { front, 19 * 8 + 4, 3 * 16 + 8 } };
  ASSERT_EQ(hits.size(), expected.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].hwnd, expected[i].hwnd) << "press " << i;
    EXPECT_EQ(hits[i].x, expected[i].x) << "press " << i;
    EXPECT_EQ(hits[i].y, expected[i].y) << "press " << i;
  }
}

TEST(MouseRouting, ADisabledOrHiddenWindowGetsNoPresses)
{
  RecordingDesktop desktop;
  HWND const back = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  HWND const disabled = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 2, WS_VISIBLE | WS_DISABLED);
  HWND const hidden = desktop.create_recorder(HWND_DESKTOP, 20, 0, 10, 2, 0);
  desktop.screen().click(1, 23).click(21, 23);
  desktop.run_loop();
  EXPECT_TRUE(tav::testing::received_by(disabled, WM_BUTTON1DOWN).empty());
  EXPECT_TRUE(tav::testing::received_by(hidden, WM_BUTTON1DOWN).empty());
  // The hidden window is not there at all, so the one behind gets that press.
  EXPECT_EQ(tav::testing::received_by(back, WM_BUTTON1DOWN).size(), 1u);
}

// A desktop that says which of its windows the pointer is on (Wayland)
// sends the press to that window's tree, though another of the program's
// windows overlaps the point as the window system keeps them: the desktop,
// not the window system, placed them.
TEST(MouseRouting, APressOnADesktopWindowGoesToThatWindowsTree)
{
  RecordingDesktop desktop;
  HWND const back = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  HWND const inner = desktop.create_recorder(back, 10, 10, 10, 4); // cols 10..19, rows 10..13
  HWND const front = desktop.create_recorder(HWND_DESKTOP, 5, 8, 30, 8); // over the inner window
  HWND const hidden = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24, 0);
  struct Case {
    char const* name;
    HWND window;
    HWND expected; // null: no window gets the press
  };
  // Every press at col 12, row 11: inside inner, inside front.
  std::vector<Case> const cases {
    { "none named: the topmost under the point", NULLHANDLE, front },
    { "the window behind: its child under the point", back, inner },
    { "the window in front", front, front },
    { "a child named: no desktop window", inner, NULLHANDLE },
    { "a hidden window", hidden, NULLHANDLE },
    { "a handle of no window", 0xDEAD, NULLHANDLE },
  };
  for (auto const& c : cases)
    desktop.screen().mouse(
        PointerEvent { MouseAction::Press, 1, { 12, 11 }, static_cast<tav::display::DesktopWindowId>(c.window) });
  desktop.run_loop();
  std::vector<HWND> got;
  for (auto const& r : received())
    if (r.msg == WM_BUTTON1DOWN)
      got.push_back(r.hwnd);
  std::size_t at = 0;
  for (auto const& c : cases) {
    if (!c.expected)
      continue;
    ASSERT_LT(at, got.size()) << c.name;
    EXPECT_EQ(got[at], c.expected) << c.name;
    ++at;
  }
  EXPECT_EQ(at, got.size()) << "a press that no window should have got reached one";
}

TEST(KeyRouting, KeysGoToTheFocusWindowAsCharacters)
{
  RecordingDesktop desktop;
  HWND const a = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  HWND const b = desktop.create_recorder(HWND_DESKTOP, 20, 0, 10, 5);
  WinSetFocus(HWND_DESKTOP, b);
  desktop.screen().ch('q').key(tav::display::Key::F5).ch('f', true);
  desktop.run_loop();
  EXPECT_TRUE(tav::testing::received_by(a, WM_CHAR).empty());
  auto const keys = tav::testing::received_by(b, WM_CHAR);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(SHORT1FROMMP(keys[0].mp1) & (KC_CHAR | KC_VIRTUALKEY | KC_ALT), KC_CHAR);
  EXPECT_EQ(SHORT1FROMMP(keys[0].mp2), 'q');
  EXPECT_EQ(SHORT1FROMMP(keys[1].mp1) & (KC_CHAR | KC_VIRTUALKEY | KC_ALT), KC_VIRTUALKEY);
  EXPECT_EQ(SHORT2FROMMP(keys[1].mp2), VK_F5);
  EXPECT_EQ(SHORT1FROMMP(keys[2].mp1) & (KC_CHAR | KC_VIRTUALKEY | KC_ALT), KC_CHAR | KC_ALT);
  EXPECT_EQ(SHORT1FROMMP(keys[2].mp2), 'f');
}

}
