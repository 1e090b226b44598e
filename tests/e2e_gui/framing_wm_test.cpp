// SPDX-License-Identifier: MIT
// Under a window manager that frames every window with its own title bar
// though the window asks for no decoration (twm): every window of the
// program, frame and all, stays inside the work area; the maximised main
// window fills it with its frame; and the program's own title bar is kept.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/twm.h"
#include "tests/e2e_gui/window_close.h"
#include "tests/e2e_gui/window_properties.h"

namespace tav::e2e_gui {

namespace {

// The number after the label in xwininfo's output, or -1.
long field(std::string const& text, std::string const& label)
{
  auto const at = text.find(label);
  if (at == std::string::npos)
    return -1;
  return std::stol(text.substr(at + label.size()), nullptr, 0);
}

// The window's outermost frame: the child of the root that holds it, its
// border included.
std::optional<Geometry> frame_of(Xvfb const& x, std::string window)
{
  for (int depth = 0; depth < 8; ++depth) {
    std::string const tree = run_tool(x, { "xwininfo", "-tree", "-id", window }).output;
    long const root = field(tree, "Root window id: ");
    long const parent = field(tree, "Parent window id: ");
    if (root < 0 || parent < 0)
      return std::nullopt;
    if (parent == root)
      break;
    window = std::to_string(parent);
  }
  std::string const info = run_tool(x, { "xwininfo", "-id", window }).output;
  long const border = field(info, "Border width: ");
  // xwininfo's upper-left corner is the border's.
  Geometry const g { field(info, "Absolute upper-left X: "), field(info, "Absolute upper-left Y: "),
    field(info, "Width: ") + 2 * border, field(info, "Height: ") + 2 * border };
  if (border < 0 || g.w < 0)
    return std::nullopt;
  return g;
}

std::string text(Geometry const& g)
{
  return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.w) + "x" + std::to_string(g.h);
}

// Waits for the window's frame to be the one wanted, and says where it is.
testing::AssertionResult framed(
    Xvfb const& x, std::string const& window, std::function<bool(Geometry const&)> const& wanted)
{
  std::optional<Geometry> g;
  auto const deadline = Clock::now() + std::chrono::seconds(5);
  do {
    g = frame_of(x, window);
    if (g && wanted(*g))
      return testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < deadline);
  return testing::AssertionFailure() << "the frame is at " << (g ? text(*g) : "nowhere");
}

}

TEST(FramingWindowManager, EveryWindowAndItsFrameStayInsideTheWorkArea)
{
  struct Screen {
    int w, h;
  };
  for (Screen const screen : { Screen { 1024, 768 }, Screen { 800, 600 } }) {
    int const w = screen.w, h = screen.h;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Xvfb x { w, h };
    Twm wm { x };
    GuiProgram program { x, record("Alpha line") + record("Beta line") };
    std::string const main = program.window();
    ASSERT_FALSE(main.empty()) << program.stderr_text();
    auto const inside = [&](Geometry const& g) { return g.x >= 0 && g.y >= 0 && g.x + g.w <= w && g.y + g.h <= h; };
    auto const whole = [&](Geometry const& g) { return g.x == 0 && g.y == 0 && g.w == w && g.h == h; };
    EXPECT_TRUE(framed(x, main, whole)) << "the maximised main window's frame does not fill the screen";
    // The program's own title bar is drawn inside the frame: its title
    // shows below the window manager's.
    auto const g = geometry(x, main);
    ASSERT_TRUE(g);
    EXPECT_TRUE(wait_for_screen(x,
        [&](Image const& i) {
          auto const title = find_text(i, "Tavrine", system_font());
          return title && title->y >= g->y && title->y < g->y + 20;
        }).held)
        << "no title bar of the program's own";

    key(x, "F5");
    std::string const dialog = window_named(x, "News Headlines");
    ASSERT_FALSE(dialog.empty()) << "no dialog; " << program.stderr_text();
    EXPECT_TRUE(framed(x, dialog, inside)) << "the dialog's frame is off the work area";
    // The dialog takes its keys inside its frame.
    ASSERT_TRUE(wait_for_screen(x, shows("Alpha line", courier_font())).held);
    EXPECT_TRUE(end_selects(x, "Alpha line"));
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
    ASSERT_TRUE(ask_window_to_close(x.display(), main));
    EXPECT_TRUE(ends_with_status(program, 0));
  }
}

}
