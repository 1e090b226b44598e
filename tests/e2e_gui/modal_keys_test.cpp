// Keys reach the window that takes them, whatever X window the server
// delivers them to: with the headlines dialog open, a tool, a task bar or
// a window manager may give the keyboard straight to the main window
// (XSetInputFocus on it), and the keys that follow still move the
// dialog's list.
#include <gtest/gtest.h>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

TEST(ModalKeys, KeysGivenToTheMainWindowReachItsModalDialog)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, record("Alpha line") + record("Beta line") + record("Gamma line") };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    std::string const main = program.window();
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, shows("Alpha line", courier_font())).held) << program.stderr_text();
    auto const before = find_text(screenshot(x), "Alpha line", courier_font());
    ASSERT_TRUE(before);

    run_tool(x, { "xdotool", "windowfocus", main });
    // End selects the last item (the file's first record, at the bottom).
    key(x, "End");
    auto const moved = wait_for_screen(x, [&](Image const& i) {
      auto const now = find_text(i, "Alpha line", courier_font());
      return now && now->bg != before->bg;
    });
    EXPECT_TRUE(moved.held) << "End given to the main window did not move the dialog's selection";
    // Escape still ends the dialog, and the program goes on.
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
    EXPECT_TRUE(ends_by_f3_and_ok(x, program));
  }
}

}
