// SPDX-License-Identifier: MIT
// Frames never pile up on a slow link: with one frame on its way, the keys
// that come meanwhile are served together, and the next frame shows them
// all. A held Down over a link whose answers come 200 ms late sends a few
// frames, not one a key, and the list stops where the keys took it.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <thread>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/list_rows.h"
#include "tests/e2e_gui/slow_link.h"
#include "tests/e2e_gui/x_keys.h"

namespace tav::e2e_gui {

namespace {

constexpr NumberedRows k_list { 200, "Row %03d from the top" };

// The bytes sent once they have stopped growing for a while.
long long sent_when_settled(SlowLink const& link)
{
  auto const until = Clock::now() + kDeadline;
  long long last = link.sent();
  auto still_since = Clock::now();
  while (Clock::now() - still_since < std::chrono::milliseconds(700) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (long long const now = link.sent(); now != last) {
      last = now;
      still_since = Clock::now();
    }
  }
  return last;
}

void press_downs(Display* display, int count)
{
  for (int i = 0; i < count; ++i) {
    press_key(display, XK_Down);
    // Key repeat's pace: 30 a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
}

}

TEST(HeldKeys, FramesDoNotPileUpOnASlowLink)
{
  Xvfb x;
  SlowLink const link { x, std::chrono::milliseconds(200) };
  GuiProgram program { x, k_list.file(), { "DISPLAY=" + link.display() } };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows(k_list.text(0), courier_font())).held);
  Display* const display = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(display);
  // The top row selected, then down to the bottom of the view, from where
  // every Down scrolls the list.
  press_key(display, XK_Up);
  press_downs(display, 14);
  ASSERT_TRUE(wait_for_screen(x, k_list.selected(14)).held);
  long long const before_one = sent_when_settled(link);
  press_downs(display, 1);
  ASSERT_TRUE(wait_for_screen(x, k_list.selected(15)).held);
  long long const one = sent_when_settled(link) - before_one;
  press_downs(display, 30);
  EXPECT_TRUE(wait_for_screen(x, k_list.selected(45)).held) << "the list did not stop where the keys took it";
  long long const held = sent_when_settled(link) - before_one - one;
  // A whole list's frame: a Page Down repaints every row. A scrolling Down
  // is a copy on the server and the rows it changes, so the held Downs are
  // weighed against whole frames, and against a frame for every key.
  press_key(display, XK_Next);
  EXPECT_TRUE(wait_for_screen(x, k_list.selected(58)).held) << "Page Down did not move a page";
  long long const page = sent_when_settled(link) - before_one - one - held;
  XCloseDisplay(display);
  EXPECT_GT(held, one);
  EXPECT_LT(held, 10 * page) << held << " bytes for 30 held Downs, " << page << " for a whole list";
  EXPECT_LT(held, 30 * one) << held << " bytes for 30 held Downs, " << one << " for one";
  key(x, "Escape");
  EXPECT_TRUE(wait_for_screen(x, hides(k_list.text(58), courier_font())).held) << "Escape left the dialog open";
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

}
