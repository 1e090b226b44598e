// SPDX-License-Identifier: MIT
// The list scrolled by copies within the window: Downs past the bottom of
// the view, on a display reached over TCP (no shared memory: the rows are
// moved by the server and only the new ones are sent), end on the pixels
// that the same Downs show on a local display, and on the pixels the
// program holds, which an exposure of the whole window puts back.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <optional>
#include <thread>

#include "tests/e2e_gui/drawn_alike.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/list_rows.h"
#include "tests/e2e_gui/x_keys.h"

namespace tav::e2e_gui {

namespace {

constexpr NumberedRows k_list { 60, "Row %03d of the scrolled list" };
constexpr int k_downs = 24;

// Maps a window over the whole screen and takes it away again: every
// window under it is exposed, and puts back what it holds.
void cover_and_uncover(Xvfb const& x)
{
  Display* const display = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(display);
  XSetWindowAttributes a {};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(display, DefaultScreen(display));
  ::Window const cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1024, 768, 0, CopyFromParent,
      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(display, cover);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XDestroyWindow(display, cover);
  XSync(display, False);
  XCloseDisplay(display);
}

// The first pixel at which two screens differ, as "x,y"; empty if none.
std::string first_difference(Image const& a, Image const& b)
{
  if (a.width != b.width || a.height != b.height)
    return "the sizes";
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y))
        return std::to_string(x) + "," + std::to_string(y);
  return {};
}

}

TEST(WindowScroll, DownsOverTcpShowWhatTheyShowLocallyAndWhatTheProgramHolds)
{
  // Over TCP the server either draws the text itself (RENDER), whose
  // glyphs' edges may differ from the program's by a level or two (see
  // drawn_alike.h), or is sent the program's pixels, which must be exact.
  struct Case {
    char const* name;
    bool over_tcp;
    char const* drawing;
  };
  std::optional<Image> local;
  for (Case const c : { Case { "local", false, "" }, Case { "over TCP, as pixels", true, "pixels" },
           Case { "over TCP, drawn by the server", true, "server" } }) {
    Xvfb x { 1024, 768, 24, c.over_tcp ? std::vector<std::string> { "-listen", "tcp" } : std::vector<std::string> {} };
    std::vector<std::string> environment;
    if (c.over_tcp)
      environment.push_back("DISPLAY=127.0.0.1" + x.display());
    if (*c.drawing)
      environment.push_back(std::string("TAVRINE_X_DRAWING=") + c.drawing);
    bool const exact = std::string_view(c.drawing) != "server";
    GuiProgram program { x, k_list.file(), environment };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << c.name << ": " << program.stderr_text();
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, shows(k_list.text(0), courier_font())).held) << c.name;
    Display* const display = XOpenDisplay(x.display().c_str());
    ASSERT_TRUE(display);
    // The top row selected, then down past the bottom of the view.
    press_key(display, XK_Up);
    for (int i = 0; i < k_downs; ++i) {
      press_key(display, XK_Down);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    XCloseDisplay(display);
    ASSERT_TRUE(wait_for_screen(x, k_list.selected(k_downs)).held) << c.name << ": the list did not reach the row";
    EXPECT_FALSE(shows(k_list.text(0), courier_font())(screenshot(x))) << c.name << ": the list did not scroll";
    Image const scrolled = settled_screen(x);
    cover_and_uncover(x);
    Image const exposed = settled_screen(x);
    if (exact)
      EXPECT_EQ(first_difference(scrolled, exposed), "") << c.name << ": the screen differs from the program's pixels";
    else
      EXPECT_EQ(compare(exposed, scrolled).count, 0)
          << c.name << ": the screen differs from the program's pixels: " << told(compare(exposed, scrolled));
    if (!local)
      local = scrolled;
    else if (exact)
      EXPECT_EQ(first_difference(*local, scrolled), "") << c.name << ": the screen differs from the local one";
    else
      EXPECT_EQ(compare(*local, scrolled).count, 0)
          << c.name << ": the screen differs from the local one: " << told(compare(*local, scrolled));
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << c.name;
    EXPECT_EQ(program.stderr_text(), "") << c.name;
  }
}

}
