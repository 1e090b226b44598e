// SPDX-License-Identifier: MIT
// The window program on displays it cannot use, and under other clients
// acting on its window: one line and status 1 before any window, or an end
// as a closed window's, never an X error dump and never a window that shows
// nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/support/temp_folder.h"

namespace tav::e2e_gui {

namespace {

namespace fs = std::filesystem;

std::string items()
{
  return record("Newest headline, shown on top") + record("Older headline");
}

::testing::AssertionResult one_printable_line(std::string const& err)
{
  if (std::count(err.begin(), err.end(), '\n') != 1 || err.back() != '\n')
    return ::testing::AssertionFailure() << "not one line: " << err;
  if (!std::all_of(err.begin(), err.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }))
    return ::testing::AssertionFailure() << "a byte that is not printable ASCII in: " << err;
  return ::testing::AssertionSuccess();
}

}

// X servers the window cannot draw on, each refused in one line that says
// what it lacks, with status 1; servers that lack only what the window can
// do without run it as usual, and quietly.
TEST(OddDisplays, ServersTheWindowCannotUseAreRefusedInOneLine)
{
  struct Case {
    int depth;
    std::vector<std::string> options;
    char const* refusal; // a word of the line, or null where the program runs
  };
  // (A server without XFIXES is not among them: the window needs nothing
  // of it, but such an Xvfb aborts as soon as a client disconnects.)
  Case const cases[] = {
    { 8, {}, "format" },
    { 30, {}, "format" },
    { 24, { "-extension", "RANDR" }, nullptr },
    { 24, { "-extension", "MIT-SHM" }, nullptr },
    { 24, { "-extension", "XInputExtension" }, nullptr },
    { 24, { "-extension", "RENDER" }, nullptr },
  };
  for (Case const& c : cases) {
    std::string const name = "depth " + std::to_string(c.depth) + (c.options.empty() ? "" : " " + c.options[1]);
    Xvfb x { 640, 480, c.depth, c.options };
    GuiProgram program { x, items() };
    if (c.refusal) {
      EXPECT_TRUE(ends_with_status(program, 1)) << name;
      std::string const err = program.stderr_text();
      EXPECT_TRUE(one_printable_line(err)) << name;
      EXPECT_NE(err.find(c.refusal), std::string::npos) << name << ": " << err;
      continue;
    }
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << name << ": " << program.stderr_text();
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << name;
    EXPECT_EQ(program.stderr_text(), "") << name;
  }
}

// Another client destroying the window (as xdotool windowclose does) ends
// the program as closing it does: status 0, nothing on standard error.
TEST(OddDisplays, AWindowDestroyedByAnotherClientEndsWithStatusZero)
{
  Xvfb x;
  GuiProgram program { x, items() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, [](Image const& i) {
    return find_text(i, "News Headlines", courier_font()).has_value();
  }).held);
  ToolResult const destroyed = run_tool(x, { "xdotool", "windowclose", program.window() });
  ASSERT_TRUE(destroyed.status.exited && destroyed.status.code == 0) << destroyed.output;
  EXPECT_TRUE(ends_with_status(program, 0));
  EXPECT_EQ(program.stderr_text(), "");
}

// A Wayland compositor without an X server: the pixels cannot reach it, so
// the program says so in one line with status 1 (it never runs without a
// window). Run against a headless
// weston when it is installed; the refusal comes before any connection, so
// the same holds without one.
// With no window system to open the window on, or none that answers, or
// one asked for that is not there, the program says so on one line and
// ends with status 1. A Wayland socket that no compositor serves is not
// a desktop (a compositor that answers is: the native presenter's tests
// run one).
TEST(OddDisplays, NoWindowSystemThatAnswersIsOneLineAndStatusOne)
{
  Xvfb x;
  // A runtime folder of the test's own, removed however the test ends; the
  // user's XDG_RUNTIME_DIR (set on any desktop login) is not passed on.
  tav::testing::TempFolder const folder("tav-wayland");
  fs::path const& runtime = folder.path();
  ASSERT_FALSE(runtime.empty());
  fs::permissions(runtime, fs::perms::owner_all);
  std::string const socket = "WAYLAND_DISPLAY=tav-wayland", dir = "XDG_RUNTIME_DIR=" + runtime.string();
  struct Case {
    char const* what;
    std::vector<std::string> environment;
    char const* said; // a word of the line
  };
  Case const cases[] = {
    { "a Wayland socket that nothing serves", { "DISPLAY=", socket, dir }, "Wayland" },
    { "the same without a runtime folder", { "DISPLAY=", socket }, "Wayland" },
    { "X asked for with Wayland alone", { "DISPLAY=", socket, dir, "TAVRINE_BACKEND=x11" }, "DISPLAY" },
    { "Wayland asked for with X alone", { "TAVRINE_BACKEND=wayland", dir }, "Wayland" },
    { "a window system it does not know", { "TAVRINE_BACKEND=motif" }, "TAVRINE_BACKEND" },
  };
  for (Case const& c : cases) {
    GuiProgram program { x, items(), c.environment };
    EXPECT_TRUE(ends_with_status(program, 1)) << c.what;
    std::string const err = program.stderr_text();
    EXPECT_TRUE(one_printable_line(err)) << c.what;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
  }
}

}
