// SPDX-License-Identifier: MIT
// Every window of the program a window of the user's desktop, with no
// window manager and with a real one (openbox): the main window, the
// headlines dialog, each message box and each menu is an X window of its
// own with the properties the window manager and the task bar read, and
// keys and clicks reach each of them.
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

std::string fixture()
{
  return record("Oldest headline") + record("Traders SELL short-dated bonds");
}

// The program's windows now, by their X ids.
std::vector<std::string> windows_of(Xvfb const& x, GuiProgram& program)
{
  ToolResult const r = run_tool(x, { "xdotool", "search", "--pid", std::to_string(program.process().pid()) });
  std::istringstream lines { r.output };
  std::vector<std::string> ids;
  for (std::string id; lines >> id;)
    ids.push_back(id);
  return ids;
}

// xprop names windows in hexadecimal.
std::string hex(std::string const& decimal)
{
  std::ostringstream out;
  out << "0x" << std::hex << std::stoul(decimal);
  return out.str();
}

bool has(std::string const& text, std::string const& part)
{
  return text.find(part) != std::string::npos;
}

void wait_for_state(Xvfb const& x, std::string const& window)
{
  eventually([&] { return has(prop(x, window, "WM_STATE"), "window state"); }, kDeadline);
}

}

TEST(DesktopWindows, EachWindowIsTheDesktopsWithAndWithoutAWindowManager)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, fixture() };
    ASSERT_TRUE(wait_for_screen(x, shows("ile", system_font())).held) << program.stderr_text();
    std::string const main = program.window();
    // One title bar, the program's own, under the main window's title.
    auto const title = find_text(screenshot(x), "Tavrine", system_font());
    ASSERT_TRUE(title) << "no title on the title bar";
    EXPECT_LT(title->y, 20);
    EXPECT_TRUE(has(prop(x, main, "WM_TRANSIENT_FOR"), "not found")) << prop(x, main, "WM_TRANSIENT_FOR");
    EXPECT_TRUE(has(prop(x, main, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));

    // The dialog: a dialog window of its own, transient for the main
    // window and modal to it, under its title.
    key(x, "F5");
    ASSERT_TRUE(wait_for_screen(x, shows("Oldest headline", courier_font())).held);
    std::string const dialog = window_named(x, "News Headlines");
    ASSERT_FALSE(dialog.empty());
    EXPECT_NE(dialog, main);
    EXPECT_TRUE(has(prop(x, dialog, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(has(prop(x, dialog, "WM_TRANSIENT_FOR"), hex(main))) << prop(x, dialog, "WM_TRANSIENT_FOR");
    EXPECT_TRUE(has(prop(x, dialog, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(has(prop(x, dialog, "WM_CLASS"), "\"tavrine-gui\", \"" TAVRINE_APP_ID "\""));
    EXPECT_TRUE(has(prop(x, dialog, "_NET_WM_ICON"), "Icon (48 x 48)"));
    if (managed) {
      wait_for_state(x, dialog);
      EXPECT_TRUE(has(prop(x, dialog, "WM_STATE"), "window state: Normal"));
    }

    // A double-click in the dialog's list opens a box of its own, transient
    // for the dialog; a click on its OK closes it.
    auto const shot = screenshot(x);
    auto const line = find_text(shot, "Traders ", courier_font());
    ASSERT_TRUE(line);
    click(x, line->x + 10, line->y + line->h / 2, 2);
    ASSERT_TRUE(wait_for_screen(x, shows("Index of selected item: 0", system_font())).held);
    std::string const box = window_named(x, "Item Selected");
    ASSERT_FALSE(box.empty());
    EXPECT_TRUE(has(prop(x, box, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(has(prop(x, box, "WM_TRANSIENT_FOR"), hex(dialog))) << prop(x, box, "WM_TRANSIENT_FOR");
    auto const ok = find_text(screenshot(x), "OK", system_font());
    ASSERT_TRUE(ok);
    click(x, ok->x + ok->w / 2, ok->y + ok->h / 2);
    ASSERT_TRUE(wait_for_screen(x, hides("Index of selected item: 0", system_font())).held);

    // Closed from the window manager, the dialog ends as Escape ends it,
    // and the program goes on.
    ASSERT_TRUE(ask_window_to_close(x.display(), dialog));
    ASSERT_TRUE(wait_for_screen(x, hides("Oldest headline", courier_font())).held);
    EXPECT_EQ(windows_of(x, program), std::vector<std::string> { main });

    // The File menu: a popup of its own over the main window, which the
    // window manager leaves alone; a click on its item chooses it.
    key(x, "alt+f");
    ASSERT_TRUE(wait_for_screen(x, shows("ialog...", system_font())).held);
    auto const all = windows_of(x, program);
    ASSERT_EQ(all.size(), 2u);
    std::string const menu = all[0] == main ? all[1] : all[0];
    EXPECT_TRUE(has(prop(x, menu, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    EXPECT_TRUE(has(run_tool(x, { "xwininfo", "-id", menu }).output, "Override Redirect State: yes"));
    auto const item = find_text(screenshot(x), "ialog...", system_font());
    ASSERT_TRUE(item);
    click(x, item->x + item->w / 2, item->y + item->h / 2);
    ASSERT_TRUE(wait_for_screen(x, shows("Oldest headline", courier_font())).held) << "the menu's item";
    key(x, "Escape");
    ASSERT_TRUE(wait_for_screen(x, hides("Oldest headline", courier_font())).held);

    ASSERT_FALSE(program.process().try_reap()) << program.stderr_text();
    ASSERT_TRUE(ask_window_to_close(x.display(), main));
    EXPECT_TRUE(ends_with_status(program, 0));
    EXPECT_EQ(program.stderr_text(), "");
  }
}

// Under a window manager, the system menu is reached from the keyboard
// (F10, then Left of the first menu), Restore restores the main window, and
// a drag on its title bar moves it as the window manager moves windows: the
// frame is drawn where it went.
TEST(DesktopWindows, ATitleBarDragIsTheWindowManagersMove)
{
  Xvfb x;
  Openbox wm { x };
  GuiProgram program { x, fixture() };
  ASSERT_TRUE(wait_for_screen(x, shows("ile", system_font())).held) << program.stderr_text();
  std::string const main = program.window();
  key(x, "F10 Left");
  ASSERT_TRUE(wait_for_screen(x, shows("estore", system_font())).held) << "no system menu";
  key(x, "r");
  auto g = geometry(x, main);
  eventually([&] { return !(g = geometry(x, main)) || g->w < 1024; }, kDeadline);
  ASSERT_TRUE(g && g->w < 1024) << "not restored";
  ASSERT_TRUE(wait_for_screen(x, [&](Image const& i) {
    return i.at(static_cast<int>(g->x + 40), static_cast<int>(g->y + 12)) == 0x000080u;
  }).held);
  int const tx = static_cast<int>(g->x + 40), ty = static_cast<int>(g->y + 12);
  run_tool(x,
      { "xdotool", "mousemove", std::to_string(tx), std::to_string(ty), "mousedown", "1", "sleep", "0.2", "mousemove",
          std::to_string(tx - 40), std::to_string(ty - 30), "sleep", "0.2", "mousemove", std::to_string(tx - 80),
          std::to_string(ty - 50), "sleep", "0.2", "mouseup", "1" });
  auto after = geometry(x, main);
  eventually([&] { return !(after = geometry(x, main)) || after->x <= g->x - 60; }, kDeadline);
  ASSERT_TRUE(after);
  EXPECT_LT(after->x, g->x - 60) << "the window manager did not move the window";
  EXPECT_LT(after->y, g->y - 30);
  EXPECT_EQ(after->w, g->w);
  // The frame is drawn at its new place: its title bar there (left of the
  // title's text), the root's
  // black where it was.
  auto const drawn = wait_for_screen(x, [&](Image const& i) {
    return i.at(static_cast<int>(after->x + 40), static_cast<int>(after->y + 12)) == 0x000080u
        && i.at(static_cast<int>(g->x + g->w - 5), static_cast<int>(g->y + g->h - 5)) == 0x000000u;
  });
  EXPECT_TRUE(drawn.held) << "the frame is not drawn where it was moved to";
  ASSERT_TRUE(ask_window_to_close(x.display(), main));
  EXPECT_TRUE(ends_with_status(program, 0));
}

}

namespace tav::e2e_gui {

// Under a window manager, the title bar's minimise button iconifies the
// main window on the desktop, and the desktop brings it back (as a task
// bar does): the frame is maximised again, and takes keys as before.
TEST(DesktopWindows, MinimiseIsTheDesktopsAndTheTaskBarBringsItBack)
{
  Xvfb x;
  Openbox wm { x };
  GuiProgram program { x, fixture() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  std::string const main = program.window();
  wait_for_state(x, main);
  auto const g = geometry(x, main);
  ASSERT_TRUE(g);
  // The minimise button is the second from the right of the title bar.
  click(x, static_cast<int>(g->x + g->w - 30), static_cast<int>(g->y + 10));
  ASSERT_TRUE(eventually([&] { return has(prop(x, main, "WM_STATE"), "window state: Iconic"); }, kDeadline))
      << "not minimised on the desktop";
  run_tool(x, { "xdotool", "windowactivate", main });
  ASSERT_TRUE(eventually([&] { return has(prop(x, main, "WM_STATE"), "window state: Normal"); }, kDeadline))
      << "not brought back";
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << "the frame is not maximised again";
  key(x, "F5");
  EXPECT_TRUE(wait_for_screen(x, shows("Oldest headline", courier_font())).held) << "no keys after the restore";
  ASSERT_TRUE(ask_window_to_close(x.display(), main));
  EXPECT_TRUE(ends_with_status(program, 0));
}

}

namespace tav::e2e_gui {

// An open pull-down closes at a press outside every window of the program
// (here on the bare screen beside the restored main window), with no window
// manager and with one, and the program goes on.
TEST(DesktopWindows, APullDownClosesAtAPressOutsideTheProgram)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, fixture() };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    std::string const main = program.window();
    key(x, "F10 Left");
    ASSERT_TRUE(wait_for_screen(x, shows("estore", system_font())).held) << "no system menu";
    key(x, "r");
    ASSERT_TRUE(wait_for_screen(x, [](Image const& i) { return i.at(5, 760) != i.at(512, 400); }).held)
        << "not restored";
    key(x, "alt+f");
    ASSERT_TRUE(wait_for_screen(x, shows("ialog...", system_font())).held);
    click(x, 5, 760);
    EXPECT_TRUE(wait_for_screen(x, hides("ialog...", system_font())).held) << "the pull-down stayed open";
    EXPECT_EQ(windows_of(x, program), std::vector<std::string> { main });
    ASSERT_FALSE(program.process().try_reap()) << program.stderr_text();
    ASSERT_TRUE(ask_window_to_close(x.display(), main));
    EXPECT_TRUE(ends_with_status(program, 0));
  }
}

}
