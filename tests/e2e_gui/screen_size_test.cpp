// SPDX-License-Identifier: MIT
// The screen changed by RandR (a monitor plugged, another resolution
// chosen; `xrandr --fb` here): the desktop follows the root window's size,
// the maximised main window fills the new screen and is drawn so, and the
// open dialog stays on the screen, with no window manager and with one.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/window_close.h"
#include "tests/e2e_gui/window_properties.h"

namespace tav::e2e_gui {

namespace {

struct Size {
  int w, h;
};

void resize_screen(Xvfb const& x, Size s)
{
  // xrandr also tries to keep the output's mode, which Xvfb's virtual
  // output cannot shrink to, and says so; the screen changes size anyway.
  run_tool(x, { "xrandr", "--fb", std::to_string(s.w) + "x" + std::to_string(s.h) });
}

bool inside(Geometry const& g, Size s)
{
  return g.x >= 0 && g.y >= 0 && g.x + g.w <= s.w && g.y + g.h <= s.h;
}

// The main window fills the screen, says it is maximised, and is drawn so
// (its title bar across the whole top); the dialog is on the screen.
testing::AssertionResult follows(Xvfb const& x, std::string const& main, std::string const& dialog, Size s)
{
  std::string why;
  auto const deadline = Clock::now() + kDeadline;
  do {
    auto const m = geometry(x, main);
    auto const d = geometry(x, dialog);
    Image const shot = screenshot(x);
    std::ostringstream out;
    if (!m || m->x != 0 || m->y != 0 || m->w != s.w || m->h != s.h)
      out << "the main window is " << (m ? std::to_string(m->w) + "x" + std::to_string(m->h) : "gone") << "; ";
    else if (prop(x, main, "_NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_HORZ") == std::string::npos)
      out << "the main window is not maximised; ";
    if (shot.width != s.w || !first_frame(shot))
      out << "the main window's title bar is not drawn across the screen; ";
    if (!d || !inside(*d, s))
      out << "the dialog is off the screen (" << (d ? std::to_string(d->x) + "," + std::to_string(d->y) : "gone")
          << "); ";
    why = out.str();
    if (why.empty())
      return testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  return testing::AssertionFailure() << "on " << s.w << "x" << s.h << ": " << why;
}

}

TEST(ScreenSize, TheDesktopFollowsTheScreensSize)
{
  struct Case {
    char const* name;
    std::vector<Size> sizes; // the first before the program starts
  };
  Case const cases[] = {
    { "shrunk and grown back", { { 1920, 1080 }, { 800, 600 }, { 1920, 1080 } } },
    { "grown from small", { { 800, 600 }, { 1920, 1080 }, { 1024, 768 } } },
  };
  for (bool const managed : { false, true }) {
    for (Case const& c : cases) {
      SCOPED_TRACE(std::string(managed ? "openbox, " : "no window manager, ") + c.name);
      Xvfb x { 1920, 1080 };
      resize_screen(x, c.sizes[0]);
      std::optional<Openbox> wm;
      if (managed)
        wm.emplace(x);
      GuiProgram program { x, record("Alpha line") };
      std::string const main = program.window();
      ASSERT_FALSE(main.empty()) << program.stderr_text();
      key(x, "F5");
      std::string const dialog = window_named(x, "News Headlines");
      ASSERT_FALSE(dialog.empty()) << "no dialog; " << program.stderr_text();
      EXPECT_TRUE(follows(x, main, dialog, c.sizes[0]));
      for (std::size_t i = 1; i < c.sizes.size(); ++i) {
        resize_screen(x, c.sizes[i]);
        EXPECT_TRUE(follows(x, main, dialog, c.sizes[i]));
      }
      // The dialog still takes keys, and the program ends as always.
      key(x, "Escape");
      EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
      ASSERT_TRUE(ask_window_to_close(x.display(), main));
      EXPECT_TRUE(ends_with_status(program, 0));
    }
  }
}

// A screen smaller than the dialog shows the dialog's top left corner, at
// the dialog's own size: a dialog's controls stand where its template puts
// them, so a dialog cut down to the screen would lose its title and the
// top of its list. Grown back, the screen shows it where it was.
TEST(ScreenSize, ADialogLargerThanTheScreenKeepsItsSize)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Xvfb x { 1024, 768 };
    std::optional<Openbox> wm;
    if (managed)
      wm.emplace(x);
    GuiProgram program { x, record("Alpha line") };
    std::string const main = program.window();
    ASSERT_FALSE(main.empty()) << program.stderr_text();
    key(x, "F5");
    std::string const dialog = window_named(x, "News Headlines");
    ASSERT_FALSE(dialog.empty()) << "no dialog; " << program.stderr_text();
    ASSERT_TRUE(follows(x, main, dialog, { 1024, 768 }));
    auto const before = geometry(x, dialog);
    ASSERT_TRUE(before);
    auto const at = [&](long left, long top) -> testing::AssertionResult {
      std::optional<Geometry> d;
      if (eventually(
              [&] {
                d = geometry(x, dialog);
                return d && d->x == left && d->y == top && d->w == before->w && d->h == before->h;
              },
              kDeadline))
        return testing::AssertionSuccess();
      auto out = testing::AssertionFailure();
      if (d)
        out << "the dialog is " << d->w << "x" << d->h << " at " << d->x << "," << d->y;
      else
        out << "the dialog is gone";
      return out << ", not " << before->w << "x" << before->h << " at " << left << "," << top;
    };
    resize_screen(x, { 300, 200 });
    EXPECT_TRUE(at(0, 0));
    resize_screen(x, { 1024, 768 });
    EXPECT_TRUE(at(before->x, before->y));
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
    ASSERT_TRUE(ask_window_to_close(x.display(), main));
    EXPECT_TRUE(ends_with_status(program, 0));
  }
}

}
