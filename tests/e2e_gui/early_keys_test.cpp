// SPDX-License-Identifier: MIT
// Keys typed as soon as the window shows are taken. At its first sleep the
// program opens the input method and fetches the keyboard's map, requests
// whose replies bring in the events that came before them; a key read in
// that way waited in the queue, unseen by the sleep, until the next event.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
// Last: the X headers define None as a macro.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "tests/e2e_gui/x_keys.h"

namespace tav::e2e_gui {

namespace {

class Screen {
  public:
  explicit Screen(Xvfb const& x)
      : m_display(XOpenDisplay(x.display().c_str()))
  {
  }
  ~Screen()
  {
    if (m_display)
      XCloseDisplay(m_display);
  }
  Screen(Screen const&) = delete;
  Screen& operator=(Screen const&) = delete;
  explicit operator bool() const { return m_display != nullptr; }

  unsigned long pixel(int x, int y) const
  {
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long const p = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image)
      XDestroyImage(image);
    return p;
  }

  void press(KeySym sym) const { press_key(m_display, sym); }

  // The pixel, once it is no longer `was`; `was` when it stays so.
  unsigned long changed(int x, int y, unsigned long was, std::chrono::milliseconds within) const
  {
    auto const until = Clock::now() + within;
    for (unsigned long now = pixel(x, y); Clock::now() < until; now = pixel(x, y)) {
      if (now != was)
        return now;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return was;
  }

  private:
  Display* m_display;
};

}

// F5 pressed from 0 to 4 ms after the main window's title bar is drawn
// (where the first sleep's requests are under way) opens the dialog every
// time, which turns the main title bar inactive. Before, about half of the
// presses in that window were lost.
TEST(EarlyKeys, AKeyPressedAsTheFirstFrameShowsIsTaken)
{
  Xvfb x;
  Screen screen { x };
  ASSERT_TRUE(screen);
  int const bar_x = 300, bar_y = 3;
  unsigned long const bare = screen.pixel(bar_x, bar_y);
  for (int delay_us : { 0, 250, 500, 1000, 1500, 2000, 2500, 3000, 4000 }) {
    unsigned long active = bare;
    {
      GuiProgram program { x, example_items() };
      active = screen.changed(bar_x, bar_y, bare, std::chrono::seconds(20));
      ASSERT_NE(active, bare) << "no title bar; " << program.stderr_text();
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      screen.press(XK_F5);
      EXPECT_NE(screen.changed(bar_x, bar_y, active, std::chrono::seconds(5)), active)
          << "F5 " << delay_us << " us after the first frame opened no dialog";
    }
    // The next start begins on the bare screen.
    ASSERT_EQ(screen.changed(bar_x, bar_y, active, std::chrono::seconds(5)), bare);
  }
}

}
