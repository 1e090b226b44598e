// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/window_close.h"
#include "tests/e2e_gui/window_properties.h"

namespace tav::e2e_gui {

// F5 opens the dialog with the keyword overlaid in its own place; Down,
// Down and Enter report index 1; Escape dismisses; F3 and OK end the
// program with status 0.
TEST(GuiProgram, KeysThroughTheDialogAndOut)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  // The dialog with its list drawn: its title and the headline before the
  // keyword.
  auto dialog = wait_for_screen(x, [](Image const& i) {
    return find_text(i, "News Headlines", courier_font()) && find_text(i, "Traders ", courier_font());
  });
  ASSERT_TRUE(dialog.held) << program.stderr_text();
  // The keyword where the whole headline is drawn: its ink inside "SELL",
  // and none anywhere else.
  auto line = find_text(dialog.image, "Traders ", courier_font());
  ASSERT_TRUE(line);
  int const adv = courier_font().metrics().average_advance;
  int const from = line->x + 8 * adv;
  int const to = from + 4 * adv;
  int const inside = keyword_pixels(dialog.image, from, line->y, to + 1, line->y + line->h);
  int const all = keyword_pixels(dialog.image, 0, 0, dialog.image.width, dialog.image.height);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(all, inside) << "the keyword's ink outside the keyword";

  key(x, "Down Down Return");
  ASSERT_TRUE(wait_for_screen(x, shows("Index of selected item: 1", system_font())).held);
  EXPECT_TRUE(find_text(screenshot(x), "Item Selected", system_font()));
  key(x, "Escape");
  ASSERT_TRUE(wait_for_screen(x, hides("Index of selected item: 1", system_font())).held);
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
  EXPECT_EQ(program.stderr_text(), "");
}

// The menus by mouse: File, then Dialog... opens the dialog; File, then
// Exit... asks, and OK clicked ends the program. Menu labels are looked for
// without their underlined letter (F, D, x, C), whose underline is not the
// background the rest of the label is drawn on.
TEST(GuiProgram, MenusByMouse)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  auto start = wait_for_screen(x, shows("ile", system_font()));
  ASSERT_TRUE(start.held) << program.stderr_text();
  auto file = *find_text(start.image, "ile", system_font());
  click(x, file.x + file.w / 2, file.y + file.h / 2);
  auto menu = wait_for_screen(x, shows("ialog...", system_font()));
  ASSERT_TRUE(menu.held);
  auto item = *find_text(menu.image, "ialog...", system_font());
  click(x, item.x + item.w / 2, item.y + item.h / 2);
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held);

  click(x, file.x + file.w / 2, file.y + file.h / 2);
  menu = wait_for_screen(x, shows("it...", system_font()));
  ASSERT_TRUE(menu.held);
  item = *find_text(menu.image, "it...", system_font());
  click(x, item.x + item.w / 2, item.y + item.h / 2);
  auto ask = wait_for_screen(x, shows("Really want to end program?", system_font()));
  ASSERT_TRUE(ask.held);
  auto ok = *find_text(ask.image, "OK", system_font());
  click(x, ok.x + ok.w / 2, ok.y + ok.h / 2);
  EXPECT_TRUE(ends_with_status(program, 0));
}

// Alt+letter and Alt+Space come from key symbols: Alt+F opens the File
// menu, Alt+Space the system menu; a double-click on a headline reports it.
TEST(GuiProgram, AltKeysOpenTheMenus)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "alt+f");
  ASSERT_TRUE(wait_for_screen(x, shows("ialog...", system_font())).held);
  key(x, "Escape Escape");
  ASSERT_TRUE(wait_for_screen(x, hides("ialog...", system_font())).held);
  key(x, "alt+space");
  ASSERT_TRUE(wait_for_screen(x, shows("lose", system_font())).held);
  key(x, "Escape Escape");
  ASSERT_TRUE(wait_for_screen(x, hides("lose", system_font())).held);
  // A double-click on the second headline reports index 1.
  key(x, "F5");
  auto dialog = wait_for_screen(x, [](Image const& i) { return find_text(i, "Traders ", courier_font()).has_value(); });
  ASSERT_TRUE(dialog.held);
  auto line = *find_text(dialog.image, "Traders ", courier_font());
  click(x, line.x + 10, line.y + line.h / 2, 2);
  ASSERT_TRUE(wait_for_screen(x, shows("Index of selected item: 1", system_font())).held);
  key(x, "Return Escape");
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// On a Russian keyboard layout the key F gives a Cyrillic letter: Alt with
// it opens the File menu all the same, and the key D (another Cyrillic
// letter) chooses Dialog... by its mnemonic.
TEST(GuiProgram, AltAndMnemonicsWorkOnANonLatinLayout)
{
  Xvfb x;
  ToolResult const layout = run_tool(x, { "setxkbmap", "-layout", "ru" });
  ASSERT_TRUE(layout.status.exited && layout.status.code == 0) << layout.output;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "alt+Cyrillic_a");
  ASSERT_TRUE(wait_for_screen(x, shows("ialog...", system_font())).held) << "Alt+F on the Russian layout";
  key(x, "Cyrillic_ve");
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held) << "D on the Russian layout";
  key(x, "Escape");
  ASSERT_TRUE(wait_for_screen(x, hides("News Headlines", courier_font())).held);
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// Closing the main window from the window manager (ICCCM's
// WM_DELETE_WINDOW: the window manager asks, the program closes) ends the
// program at once with status 0, even with the dialog open, as Close from
// the system menu does.
TEST(GuiProgram, ClosingTheHostWindowEndsWithStatusZero)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held);
  ASSERT_FALSE(program.window().empty());
  ASSERT_TRUE(ask_window_to_close(x.display(), program.window()));
  EXPECT_TRUE(ends_with_status(program, 0));
}

// The window manager asked to close the dialog while its message box holds
// it up: the dialog takes no input then, as its owner's client does not
// while the dialog is up, so it stays, under the box and after it, and
// Escape still closes it.
TEST(GuiProgram, AWindowHeldUpByAMessageBoxIsNotClosedUnderIt)
{
  Desktop desktop { true };
  Xvfb const& x = desktop.x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("Newest headline", courier_font())).held);
  key(x, "Down Return");
  ASSERT_TRUE(wait_for_screen(x, shows("Index of selected item: 0", system_font())).held);
  std::string const dialog = window_named(x, "News Headlines");
  ASSERT_FALSE(dialog.empty());
  ASSERT_TRUE(ask_window_to_close(x.display(), dialog));
  key(x, "Return");
  ASSERT_TRUE(wait_for_screen(x, hides("Index of selected item: 0", system_font())).held);
  EXPECT_TRUE(find_text(screenshot(x), "Newest headline", courier_font())) << "the dialog was closed under its box";
  key(x, "Escape");
  EXPECT_TRUE(wait_for_screen(x, hides("Newest headline", courier_font())).held) << "the dialog stayed open";
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// The main window sized from the desktop (here by another client, as a
// window manager would) is the frame sized: its title bar ends where the
// window now ends, and it follows the window back.
TEST(GuiProgram, TheFrameTakesTheSizeTheDesktopGivesItsWindow)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  std::uint32_t const bar = screenshot(x).at(512, 12);
  run_tool(x, { "xdotool", "windowsize", program.window(), "640", "480" });
  auto small = wait_for_screen(x, [&](Image const& i) { return i.at(500, 12) == bar && i.at(700, 12) != bar; });
  EXPECT_TRUE(small.held) << "the title bar does not end at the new width";
  run_tool(x, { "xdotool", "windowsize", program.window(), "1000", "700" });
  auto large = wait_for_screen(x, [&](Image const& i) { return i.at(900, 12) == bar && i.at(1010, 12) != bar; });
  EXPECT_TRUE(large.held) << "the title bar does not follow the window back";
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held);
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// In a UTF-8 locale, typed letters still arrive as text through the input
// method (which the X presenter opens for the C locale): Alt+F opens the
// File menu and a typed "d" chooses Dialog....
TEST(GuiProgram, TypedLettersChooseMenuItemsInAUtf8Locale)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines(), { "LANG=C.UTF-8", "LC_ALL=", "LC_CTYPE=", "XMODIFIERS=" } };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "alt+f");
  ASSERT_TRUE(wait_for_screen(x, shows("ialog...", system_font())).held);
  key(x, "d");
  EXPECT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held) << program.stderr_text();
  key(x, "Escape");
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// A window laid over the program and taken away again leaves it showing
// exactly what it showed before, the dialog and all.
TEST(GuiProgram, AnExposedWindowShowsWhatItShowedBefore)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held);
  Image const before = screenshot(x);
  {
    e2e::SpawnRequest cover;
    cover.argv = { "xlogo", "-geometry", "600x400+100+100" };
    cover.working_directory = "/";
    cover.environment = x.environment();
    cover.stdin_source = e2e::StdinSource::DevNull;
    e2e::PtyProcess logo { cover };
    ASSERT_TRUE(wait_for_screen(x, [&](Image const& i) { return i.pixels != before.pixels; }).held)
        << "the cover never showed";
    logo.signal(SIGTERM);
    wait_exit(logo);
  }
  EXPECT_TRUE(wait_for_screen(x, [&](Image const& i) { return i.pixels == before.pixels; }).held);
  key(x, "Escape");
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// Every byte of a record, controls and all, is one glyph of the Courier
// face on its pitch: the list row is exactly the record drawn by the faces,
// up to a CR or LF, which ends the line.
TEST(GuiProgram, HostileBytesShowOneGlyphEach)
{
  std::string hostile;
  for (int b = 1; b < 77; ++b)
    hostile += static_cast<char>(b == 0x0A || b == 0x0D ? 0x1B : b);
  std::string high;
  for (int b = 0x80; b < 0x80 + 76; ++b)
    high += static_cast<char>(b);
  Xvfb x;
  GuiProgram program { x, record(hostile) + record("\x7F\x9B\x1B[2J\x1B]0;pwned\x07\r\n\x8D\x9D\xFF") + record(high) };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("News Headlines", courier_font())).held);
  auto const shot = screenshot(x);
  EXPECT_TRUE(find_text(shot, high.substr(0, 60), courier_font())) << "the top item (0x80 and up)";
  EXPECT_TRUE(find_text(shot, "\x7F\x9B\x1B[2J\x1B]0;pwned\x07", courier_font()));
  EXPECT_FALSE(find_text(shot, "\x8D\x9D\xFF", courier_font())) << "drawn past the CR LF";
  EXPECT_TRUE(find_text(shot, hostile.substr(0, 60), courier_font())) << "the control bytes";
  ASSERT_FALSE(program.process().try_reap());
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// No display: one line on standard error, status 1, and no window
// anywhere; the same with a display that cannot be opened. Bytes of the
// environment that the line names are shown escaped, never raw.
TEST(GuiProgram, NoDisplayIsOneLineAndStatusOne)
{
  Xvfb x;
  for (std::vector<std::string> env :
      { std::vector<std::string> { "DISPLAY=" }, std::vector<std::string> { "DISPLAY=", "WAYLAND_DISPLAY=" },
          std::vector<std::string> { "DISPLAY=:9999" }, std::vector<std::string> { "DISPLAY=\x1b]0;pwned\x07\x1b[2J" },
          std::vector<std::string> { "DISPLAY=:9999\x1b]0;pwned\x07" } }) {
    GuiProgram program { x, test_files::three_headlines(), env };
    EXPECT_TRUE(ends_with_status(program, 1)) << env[0];
    std::string const err = program.stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << env[0] << ": " << err;
    EXPECT_NE(err.find("display"), std::string::npos) << env[0] << ": " << err;
    EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }))
        << "a byte that is not printable ASCII in: " << err;
  }
}

// A display that goes away ends the program, promptly and without spinning.
TEST(GuiProgram, LostDisplayEndsTheProgram)
{
  auto x = std::make_unique<Xvfb>();
  GuiProgram program { *x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(*x, first_frame).held) << program.stderr_text();
  x->stop();
  auto status = wait_exit(program.process());
  ASSERT_TRUE(status) << "still running after the display went away";
  EXPECT_EQ(*status, (e2e::ExitStatus { true, 0, 0 }));
  EXPECT_EQ(program.stderr_text(), "tavrine-gui: the display went away\n");
}

}

namespace tav::e2e_gui {

// The platform's look on the screen, under openbox: the main window's title
// bar in the active colour, its menu bar grey, the list white with black
// headlines, the selected one on the light selection, the keyword in the
// help highlight's dark red on both, and the title bar inactive once
// another window takes the keyboard.
TEST(GuiProgram, ThePlatformsLookOnTheScreen)
{
  Xvfb x;
  Openbox wm { x };
  GuiProgram program { x, test_files::three_headlines() };
  auto start = wait_for_screen(x, shows("ile", system_font()));
  ASSERT_TRUE(start.held) << program.stderr_text();
  auto const file = *find_text(start.image, "ile", system_font());
  EXPECT_EQ(file.bg, 0xCCCCCCu) << "the menu bar";
  EXPECT_LT(file.fg & 0xFF, 0x60u) << "the menu's text";
  int const bar_y = file.y - 6; // inside the inner title bar, above the menu bar
  EXPECT_EQ(start.image.at(start.image.width / 2, bar_y), 0x000080u) << "the active title bar";

  key(x, "F5");
  auto dialog = wait_for_screen(x, shows("Oldest headline", courier_font()));
  ASSERT_TRUE(dialog.held);
  auto const normal = *find_text(dialog.image, "Oldest headline", courier_font());
  EXPECT_EQ(normal.bg, 0xFFFFFFu) << "the list";
  EXPECT_LT(normal.fg & 0xFF, 0x60u) << "a headline";
  key(x, "Down Down");
  auto selected = wait_for_screen(x, [](Image const& i) {
    auto line = find_text(i, "Traders ", courier_font());
    return line && line->bg == 0xA8C8F0u;
  });
  ASSERT_TRUE(selected.held) << "no headline on the selection colour";
  auto const line = *find_text(selected.image, "Traders ", courier_font());
  int const adv = courier_font().metrics().average_advance;
  EXPECT_GT(keyword_pixels(selected.image, line.x + 8 * adv, line.y, line.x + 12 * adv, line.y + line.h), 0)
      << "no keyword ink on the selection";

  // Another window takes the keyboard: the title bar turns inactive.
  Xvfb const& display = x;
  e2e::SpawnRequest other;
  other.argv = { "xmessage", "-center", "another window" };
  other.working_directory = std::filesystem::temp_directory_path();
  other.environment = display.environment();
  other.stdin_source = e2e::StdinSource::DevNull;
  e2e::PtyProcess xmessage { other };
  auto inactive = wait_for_screen(x, [&](Image const& i) { return i.at(i.width / 2, bar_y) == 0xA0A0A0u; });
  EXPECT_TRUE(inactive.held) << "the title bar stays active";
  xmessage.signal(SIGTERM);
  wait_exit(xmessage);
  ASSERT_TRUE(ask_window_to_close(x.display(), program.window()));
  EXPECT_TRUE(ends_with_status(program, 0));
}

// Started with standard error closed, the program does not take the X
// connection for it: it is opened on /dev/null first, so that what X's
// library or fontconfig writes there never goes into the X stream.
TEST(GuiProgram, ClosedStandardErrorIsNotTheXConnection)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines(), {}, { "/bin/sh", "-c", "exec \"$0\" 2>&-" } };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held);
  std::string const fd = "/proc/" + std::to_string(program.process().pid()) + "/fd/2";
  EXPECT_EQ(std::filesystem::read_symlink(fd), "/dev/null");
  key(x, "F5");
  EXPECT_TRUE(wait_for_screen(x, [](Image const& i) {
    return find_text(i, "News Headlines", courier_font()).has_value();
  }).held);
}

}
