// SPDX-License-Identifier: MIT
// Keys after the keyboard passed through the main window on its way to the
// dialog that opened (as Xwayland's window managers pass it, or a tool
// that gives the main window the keyboard and then the dialog): they move
// the dialog's list, on Xvfb with and without a window manager.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/list_rows.h"

namespace tav::e2e_gui {

TEST(FocusPassing, KeysMoveTheDialogsListAfterTheKeyboardPassedThroughTheMainWindow)
{
  for (bool const managed : { false, true }) {
    char const* const name = managed ? "openbox" : "no window manager";
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, rows_fixture() };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << name << ": " << program.stderr_text();
    ::Window const main = std::stoul(program.window());
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, rows_shown).held) << name;
    key(x, "Up");
    ASSERT_TRUE(wait_for_screen(x, row_selected(0)).held) << name;
    Display* const display = XOpenDisplay(x.display().c_str());
    ASSERT_TRUE(display) << name;
    ::Window dialog = 0;
    int revert = 0;
    XGetInputFocus(display, &dialog, &revert);
    ASSERT_NE(dialog, main) << name << ": the dialog does not have the keyboard";
    // To the main window and back to the dialog, in one flush.
    XSetInputFocus(display, main, RevertToParent, CurrentTime);
    XSetInputFocus(display, dialog, RevertToParent, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    key(x, "Down Down");
    EXPECT_TRUE(wait_for_screen(x, row_selected(2)).held) << name;
    key(x, "Escape");
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << name;
  }
}

}
