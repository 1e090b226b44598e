// SPDX-License-Identifier: MIT
// What the window sends the X server where the pixels cross the connection
// (no shared memory): each window once as it appears, not again for the
// exposure that its first put already answered, with and without a window
// manager; as pixels where the server has no RENDER, and as far less where
// the server draws the text. Counted as the bytes the program writes (/proc/PID/io), nearly
// all of them the connection's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/list_rows.h"

namespace tav::e2e_gui {

namespace {

long long written(pid_t pid)
{
  std::ifstream io { "/proc/" + std::to_string(pid) + "/io" };
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("wchar:", 0) == 0)
      return std::stoll(line.substr(6));
  }
  return -1;
}

// The bytes written once they have stopped growing for a while.
long long written_when_settled(pid_t pid)
{
  auto const until = Clock::now() + kDeadline;
  long long last = written(pid);
  auto still_since = Clock::now();
  while (Clock::now() - still_since < std::chrono::milliseconds(300) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    long long const now = written(pid);
    if (now != last) {
      last = now;
      still_since = Clock::now();
    }
  }
  return last;
}

}

TEST(WindowTraffic, EachWindowIsSentOnceAsItAppears)
{
  constexpr long long k_frame = 1024LL * 768 * 4;
  struct Case {
    char const* name;
    bool managed;
    bool render;
  };
  Case const cases[] = {
    { "pixels, no window manager", false, false },
    { "pixels, openbox", true, false },
    { "drawn by the server, no window manager", false, true },
    { "drawn by the server, openbox", true, true },
  };
  for (Case const& c : cases) {
    char const* const name = c.name;
    std::vector<std::string> options { "-extension", "MIT-SHM" };
    if (!c.render)
      options.insert(options.end(), { "-extension", "RENDER" });
    Xvfb x { 1024, 768, 24, options };
    std::optional<Openbox> wm;
    if (c.managed)
      wm.emplace(x);
    GuiProgram program { x, rows_fixture() };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << name << ": " << program.stderr_text();
    pid_t const pid = program.process().pid();
    long long const start = written_when_settled(pid);
    // Where the server draws, a window's first frame is drawn too, at once
    // or, where a window manager maps it later, at its first exposure.
    if (!c.render)
      EXPECT_GT(start, k_frame * 9 / 10) << name;
    else
      EXPECT_LT(start, k_frame / 20) << name << ": " << start << " bytes to draw a frame of " << k_frame;
    EXPECT_LT(start, k_frame * 3 / 2) << name << ": " << start << " bytes to show a frame of " << k_frame;
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, rows_shown).held) << name;
    long long const dialog = written_when_settled(pid) - start;
    // The dialog is 736 x 268 pixels.
    constexpr long long k_dialog = 736LL * 268 * 4;
    if (c.render)
      EXPECT_LT(dialog, k_dialog / 10) << name << ": " << dialog << " bytes to draw a dialog of " << k_dialog;
    else
      EXPECT_GT(dialog, k_dialog * 9 / 10) << name;
    EXPECT_LT(dialog, k_dialog * 3 / 2) << name << ": " << dialog << " bytes to show a dialog of " << k_dialog;
    key(x, "Escape");
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << name;
  }
}

}
