// SPDX-License-Identifier: MIT
// On a narrow or short work area, or a small screen, every window of the
// program is kept on the work area where it fits, and where it does not,
// its top left corner is on it: the headlines dialog (736 x 268 pixels)
// never opens beside the work area or above the screen's top.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/window_close.h"
#include "tests/e2e_gui/window_properties.h"

namespace tav::e2e_gui {

namespace {

struct Area {
  long x, y, w, h;
};

// The work area as a panel would set it.
void set_work_area(Xvfb const& x, Area a)
{
  Display* display = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(display);
  long const area[] = { a.x, a.y, a.w, a.h };
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
      PropModeReplace, reinterpret_cast<unsigned char const*>(area), 4);
  XCloseDisplay(display);
}

// Along one axis: inside the work area where the window fits, else
// starting at its start.
bool kept_on(long at, long size, long area_at, long area_size)
{
  return size <= area_size ? at >= area_at && at + size <= area_at + area_size : at == area_at;
}

testing::AssertionResult on_work_area(Geometry const& g, Area const& a)
{
  if (kept_on(g.x, g.w, a.x, a.w) && kept_on(g.y, g.h, a.y, a.h))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the window at " << g.x << "," << g.y << " " << g.w << "x" << g.h
                                     << " on the work area at " << a.x << "," << a.y << " " << a.w << "x" << a.h;
}

}

TEST(SmallDesktop, EveryWindowIsKeptOnTheWorkArea)
{
  struct Case {
    char const* name;
    int screen_w, screen_h;
    std::optional<Area> work; // as a panel sets it; the screen without
    bool managed;
  };
  Case const cases[] = {
    { "a work area narrower than the dialog at the screen's left", 1024, 768, Area { 0, 0, 512, 768 }, false },
    { "a work area narrower than the dialog at the screen's right", 1024, 768, Area { 512, 0, 512, 768 }, false },
    { "a work area 160 x 120", 1024, 768, Area { 0, 0, 160, 120 }, false },
    { "a work area in the screen's middle", 1024, 768, Area { 100, 300, 900, 400 }, false },
    { "a screen 200 x 150", 200, 150, std::nullopt, false },
    { "a screen 200 x 150 under openbox", 200, 150, std::nullopt, true },
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Xvfb x { c.screen_w, c.screen_h };
    if (c.work)
      set_work_area(x, *c.work);
    std::optional<Openbox> wm;
    if (c.managed)
      wm.emplace(x);
    Area const area = c.work.value_or(Area { 0, 0, c.screen_w, c.screen_h });
    GuiProgram program { x, record("Alpha line") };
    std::string const main = program.window();
    ASSERT_FALSE(main.empty()) << program.stderr_text();
    key(x, "F5");
    std::string const dialog = window_named(x, "News Headlines");
    ASSERT_FALSE(dialog.empty()) << "no dialog; " << program.stderr_text();
    for (std::string const& window : { main, dialog }) {
      // The window manager may still be placing it: its last place counts.
      std::optional<Geometry> g;
      auto const deadline = Clock::now() + std::chrono::seconds(2);
      do
        g = geometry(x, window);
      while (g && !on_work_area(*g, area) && Clock::now() < deadline);
      ASSERT_TRUE(g);
      EXPECT_TRUE(on_work_area(*g, area)) << (window == main ? "main window" : "dialog");
    }
    // Escape ends the dialog; closed from the desktop, the program ends.
    key(x, "Escape");
    ASSERT_TRUE(ask_window_to_close(x.display(), main));
    EXPECT_TRUE(ends_with_status(program, 0));
  }
}

}
