// SPDX-License-Identifier: MIT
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
    run_tool(x, { "xdotool", "windowfocus", main });
    EXPECT_TRUE(end_selects(x, "Alpha line")) << "End given to the main window did not reach the dialog";
    // Escape still ends the dialog, and the program goes on.
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
    EXPECT_TRUE(ends_by_f3_and_ok(x, program));
  }
}

// The dialog holds up only its owner, the main window's client: the main
// frame's menu bar and its accelerators still work while the dialog is
// open, and say so. F5 is heard with the keyboard on the dialog and with
// the keyboard given straight to the main window (which hands it on to
// the dialog); File and Dialog... are clicked with the mouse. The dialog
// takes its keys again after each box.
TEST(ModalKeys, TheMainFramesMenuAndF5StillReachTheOpenDialogsOwner)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, record("Alpha line") + record("Beta line") };
    auto const start = wait_for_screen(x, shows("ile", system_font()));
    ASSERT_TRUE(start.held) << program.stderr_text();
    auto const file = *find_text(start.image, "ile", system_font());
    std::string const main = program.window();
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, shows("Alpha line", courier_font())).held) << program.stderr_text();
    auto const told = [&](char const* how) {
      SCOPED_TRACE(how);
      EXPECT_TRUE(wait_for_screen(x, shows("Dialog already open", system_font())).held) << "not told";
      key(x, "Return");
      EXPECT_TRUE(wait_for_screen(x, hides("Dialog already open", system_font())).held) << "the box stayed";
    };

    key(x, "F5");
    told("F5 on the dialog");
    run_tool(x, { "xdotool", "windowfocus", main });
    key(x, "F5");
    told("F5 given to the main window");
    click(x, file.x + file.w / 2, file.y + file.h / 2);
    auto const menu = wait_for_screen(x, shows("ialog...", system_font()));
    ASSERT_TRUE(menu.held) << "the main frame's File menu did not open";
    auto const item = *find_text(menu.image, "ialog...", system_font());
    click(x, item.x + item.w / 2, item.y + item.h / 2);
    told("File and Dialog... by the mouse");

    EXPECT_TRUE(end_selects(x, "Alpha line")) << "the dialog lost the keys";
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Alpha line", courier_font())).held) << "the dialog stayed open";
    EXPECT_TRUE(ends_by_f3_and_ok(x, program));
  }
}

}
