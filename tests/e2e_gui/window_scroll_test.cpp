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
#include "tests/e2e_gui/x_keys.h"

namespace tav::e2e_gui {

namespace {

constexpr int k_rows = 60;
constexpr int k_downs = 24;

std::string row_text(int row)
{
  char text[48];
  std::snprintf(text, sizeof text, "Row %03d of the scrolled list", row);
  return text;
}

// Newest first in the dialog: the file's last record is its top row.
std::string rows()
{
  std::string file;
  for (int i = k_rows - 1; i >= 0; --i)
    file += record(row_text(i));
  return file;
}

// The row is selected: drawn on another background than the row above.
auto selected(int row)
{
  return [row](Image const& image) {
    auto const here = find_text(image, row_text(row), courier_font());
    auto const above = find_text(image, row_text(row - 1), courier_font());
    return here && above && here->bg != above->bg;
  };
}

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

// The screen, once it has stopped changing: two screenshots alike.
Image settled(Xvfb const& x)
{
  Image last = screenshot(x);
  auto const until = Clock::now() + kDeadline;
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Image now = screenshot(x);
    if (now.pixels == last.pixels)
      return now;
    last = std::move(now);
  }
  return last;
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
    GuiProgram program { x, rows(), environment };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << c.name << ": " << program.stderr_text();
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, shows(row_text(0), courier_font())).held) << c.name;
    Display* const display = XOpenDisplay(x.display().c_str());
    ASSERT_TRUE(display);
    // The top row selected, then down past the bottom of the view.
    press_key(display, XK_Up);
    for (int i = 0; i < k_downs; ++i) {
      press_key(display, XK_Down);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    XCloseDisplay(display);
    ASSERT_TRUE(wait_for_screen(x, selected(k_downs)).held) << c.name << ": the list did not reach the row";
    EXPECT_FALSE(shows(row_text(0), courier_font())(screenshot(x))) << c.name << ": the list did not scroll";
    Image const scrolled = settled(x);
    cover_and_uncover(x);
    Image const exposed = settled(x);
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
