// SPDX-License-Identifier: MIT
// What the window program says when it cannot start: one line on standard
// error, its own name first, the real cause, printable bytes only and a
// bounded length, whatever the environment holds and whatever the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/sanitizers.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {
namespace {

using tav::e2e::k_sanitized;

TEST(Messages, OneBoundedLineWithTheRealCause)
{
  struct Case {
    char const* name;
    std::vector<std::string> environment;
    std::vector<std::string> launcher;
    char const* cause; // what the line must hold
  };
  Case const cases[] = {
    { "a 100 KB DISPLAY", { "DISPLAY=" + std::string(100'000, 'd') }, {}, "cannot open the display \"ddd" },
    { "escapes in DISPLAY", { "DISPLAY=:9\x1b]2;owned\x07\x9b" }, {}, "\":9\\x1b]2;owned\\x07\\x9b\"" },
    // At the limit of open descriptors (0, 1, 2 and the X connection) the
    // font's file cannot be opened: not a want of memory.
    { "no descriptor left", {}, { "/bin/sh", "-c", "ulimit -n 4; exec \"$0\"" }, "too many open files" },
  };
  Xvfb x;
  for (Case const& c : cases) {
    if (k_sanitized && !c.launcher.empty())
      continue;
    GuiProgram program { x, record("A headline"), c.environment, c.launcher };
    EXPECT_TRUE(ends_with_status(program, 1)) << c.name;
    std::string const err = program.stderr_text();
    EXPECT_TRUE(err.starts_with("tavrine-gui: ")) << c.name << ": " << err.substr(0, 300);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err.substr(0, 300);
    EXPECT_TRUE(err.ends_with("\n")) << c.name;
    EXPECT_LE(err.size(), 240u) << c.name;
    EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](char ch) { return ch == '\n' || (ch >= 0x20 && ch < 0x7f); }))
        << c.name << ": " << err.substr(0, 300);
    EXPECT_NE(err.find(c.cause), std::string::npos) << c.name << ": " << err.substr(0, 300);
  }
}

}
}
