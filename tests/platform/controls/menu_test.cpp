// SPDX-License-Identifier: MIT
// Menus of a frame built like the program's main window, with a client that
// records the commands it is given: the bar and its File pull-down by keys
// and by clicks, the separator and disabled items that cannot be chosen,
// and the pull-down's look.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Key;
using tav::display::headless::HeadlessScreen;
using tav::testing::colour_row;
using tav::testing::commands_of;
using tav::testing::glyph_row;
using tav::testing::Layer;
using tav::testing::RecordingDesktop;
using tav::testing::rows_match;

// The File pull-down at 80 x 24: rows 2 to 6, columns 0 to 17.
constexpr int dialog_row = 3;
constexpr int separator_row = 4;
constexpr int exit_row = 5;

// The answer is read from the drawn cells, not from a window handle: the row must begin with the
// border at column 0 and then the Dialog item. A pull-down drawn one column further right would
// count as closed.
bool pull_down_open(HeadlessScreen const& s)
{
  return glyph_row(s, dialog_row).starts_with("│ Dialog...");
}

// A bar item or menu row shows as selected in white on black; the others
// are black on light grey.
bool bar_selected(HeadlessScreen const& s)
{
  // Cells are addressed column first, then row. Column 2 of row 1 is the "i" of " File ", inside
  // the six columns (0 to 5) that turn black together, so one cell answers for the whole bar item.
  return s.cell(2, 1).bg == tav::display::Color::Black;
}

// The range is half open: 3 and 6 search rows 3, 4 and 5. Column 4 lies inside the item text of
// both the File pull-down and the system menu, clear of the border. The first black row wins, and
// -1 means that no row in the range is selected.
int selected_row(HeadlessScreen const& s, int first_row, int end_row)
{
  for (int row = first_row; row < end_row; ++row)
    if (s.cell(4, row).bg == tav::display::Color::Black)
      return row;
  return -1;
}

// The three end states are told apart by two observations, the bar item's colour and the
// pull-down's text: Closed has neither, BarSelected has the first alone, and PullDownOpen has
// both.
enum class After { Closed, BarSelected, PullDownOpen };

struct Step {
  Key key;
  // Read when key is Key::Char and ignored for the other keys, for which it stays 0.
  char ch { 0 };
  bool alt { false };
};

Step key(Key k, bool alt = false)
{
  return { k, 0, alt };
}

// The letter goes into the script in the case it is given, so a capital F or X reaches the menu as
// a capital. MnemonicsIgnoreCase depends on that.
Step letter(char c, bool alt = false)
{
  return { Key::Char, c, alt };
}

struct KeyCase {
  const char* name;
  std::vector<Step> steps;
  // The commands the client must receive, in order. The whole list is compared, so a surplus
  // command fails the case as surely as a missing one, and an empty list demands that nothing was
  // chosen.
  std::vector<USHORT> commands;
  After after;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, KeyCase const& c)
{
  return out << c.name;
}

class MenuKeys : public ::testing::TestWithParam<KeyCase> { };

TEST_P(MenuKeys, ChooseBackOutAndClose)
{
  KeyCase const& c = GetParam();
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  ASSERT_NE(desktop.create_main_frame(&client), NULLHANDLE);
  auto& screen = desktop.screen();
  // These calls write a script that plays while run_loop runs. The check below therefore fills its
  // locals later, and they must not be read before run_loop has returned.
  for (auto const& step : c.steps) {
    if (step.key == Key::Char)
      screen.ch(step.ch, step.alt);
    else
      screen.key(step.key, step.alt);
  }
  bool open = false;
  bool selected = false;
  HWND focus = NULLHANDLE;
  screen.check([&](auto& s) {
    open = pull_down_open(s);
    selected = bar_selected(s);
    // The focus is taken inside the check, at the point in the script where the keys have been
    // played, so that it belongs to the same moment as the two screen flags.
    focus = WinQueryFocus(HWND_DESKTOP);
  });
  desktop.run_loop();

  EXPECT_EQ(commands_of(client), c.commands) << c.name;
  // The low half of mp2 names the source of a command. With no commands the loop has nothing to
  // examine, and the list comparison above has already covered that case.
  for (auto const& command : tav::testing::received_by(client, WM_COMMAND))
    EXPECT_EQ(SHORT1FROMMP(command.mp2), CMDSRC_MENU) << c.name;
  // Traced for EscapeBacksOutToTheBar: open must be false, as After is not PullDownOpen, while
  // selected must be true, as After is not Closed.
  EXPECT_EQ(open, c.after == After::PullDownOpen) << c.name;
  EXPECT_EQ(selected, c.after != After::Closed) << c.name;
  if (c.after == After::Closed) {
    EXPECT_EQ(focus, client) << c.name << ": the focus did not come back to the client";
  }
}

// Several closing cases end with a letter that would choose an item if the pull-down still took
// keys, as the d after two Escapes does. An empty command list then shows that the menu has really
// let go of the keyboard, not merely vanished from the screen.
INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys,
    ::testing::Values(KeyCase { "F10SelectsTheBarOnly", { key(Key::F10) }, {}, After::BarSelected },
        KeyCase { "F10EnterOpens", { key(Key::F10), key(Key::Enter) }, {}, After::PullDownOpen },
        KeyCase { "F10DownOpens", { key(Key::F10), key(Key::Down) }, {}, After::PullDownOpen },
        KeyCase { "F10EnterEnterChoosesDialog", { key(Key::F10), key(Key::Enter), key(Key::Enter) },
            { IDM_TEST_DIALOG }, After::Closed },
        KeyCase { "AltFOpens", { letter('f', true) }, {}, After::PullDownOpen },
        KeyCase { "AltFDownSkipsTheSeparatorToExit", { letter('f', true), key(Key::Down), key(Key::Enter) },
            { IDM_TEST_EXIT }, After::Closed },
        KeyCase { "AltFDownDownWrapsToDialog", { letter('f', true), key(Key::Down), key(Key::Down), key(Key::Enter) },
            { IDM_TEST_DIALOG }, After::Closed },
        KeyCase { "AltFUpWrapsToExit", { letter('f', true), key(Key::Up), key(Key::Enter) }, { IDM_TEST_EXIT },
            After::Closed },
        KeyCase { "MnemonicD", { letter('f', true), letter('d') }, { IDM_TEST_DIALOG }, After::Closed },
        KeyCase { "MnemonicX", { letter('f', true), letter('x') }, { IDM_TEST_EXIT }, After::Closed },
        KeyCase { "MnemonicsIgnoreCase", { letter('F', true), letter('X') }, { IDM_TEST_EXIT }, After::Closed },
        KeyCase { "BarMnemonicThenItemMnemonic", { key(Key::F10), letter('f'), letter('x') }, { IDM_TEST_EXIT },
            After::Closed },
        KeyCase { "LetterOfNoItemDoesNothing", { letter('f', true), letter('q') }, {}, After::PullDownOpen },
        KeyCase { "EscapeBacksOutToTheBar", { letter('f', true), key(Key::Escape) }, {}, After::BarSelected },
        KeyCase { "EscapeThenEnterOpensAgain", { letter('f', true), key(Key::Escape), key(Key::Enter), letter('x') },
            { IDM_TEST_EXIT }, After::Closed },
        KeyCase { "EscapeTwiceLeavesTheMenu", { letter('f', true), key(Key::Escape), key(Key::Escape), letter('d') },
            {}, After::Closed },
        KeyCase { "F10ClosesThePullDown", { letter('f', true), key(Key::F10), letter('x') }, {}, After::Closed },
        KeyCase { "F10ClosesTheBar", { key(Key::F10), key(Key::F10), letter('d') }, {}, After::Closed },
        KeyCase { "EscapeClosesTheBar", { key(Key::F10), key(Key::Escape), letter('d') }, {}, After::Closed }),
    tav::testing::CaseName {});

TEST(MenuArrows, MoveTheSelectionPastTheSeparator)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  std::vector<int> rows;
  auto record = [&](HeadlessScreen& s) { rows.push_back(selected_row(s, 3, 6)); };
  auto& screen = desktop.screen();
  screen.ch('f', true).check(record);
  // A check follows every key, so each intermediate selection is recorded. One check at the end
  // would miss a stop on the separator along the way.
  for (Key k : { Key::Down, Key::Down, Key::Up, Key::Up })
    screen.key(k).check(record);
  desktop.run_loop();
  // Alt+F selects row 3. Down passes over row 4 to 5, and Down again wraps to 3; Up wraps to 5,
  // and Up again passes over row 4 back to 3. Five checks give five rows.
  EXPECT_EQ(rows, (std::vector<int> { dialog_row, exit_row, dialog_row, exit_row, dialog_row }));
  EXPECT_TRUE(commands_of(client).empty());
}

struct ClickCase {
  const char* name;
  std::vector<std::pair<int, int>> clicks; // (col, row)
  std::vector<USHORT> commands;
  bool open_after;
};

std::ostream& operator<<(std::ostream& out, ClickCase const& c)
{
  return out << c.name;
}

class MenuClicks : public ::testing::TestWithParam<ClickCase> { };

TEST_P(MenuClicks, ChooseOrCloseOrDoNothing)
{
  ClickCase const& c = GetParam();
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  // The clicks play in the order listed, so a case that aims at a pull-down row has to click File
  // first to bring that row up.
  for (auto [col, row] : c.clicks)
    desktop.screen().click(col, row);
  bool open = false;
  desktop.screen().check([&](auto& s) { open = pull_down_open(s); });
  desktop.run_loop();
  EXPECT_EQ(commands_of(client), c.commands) << c.name;
  EXPECT_EQ(open, c.open_after) << c.name;
  // A click on a menu is never a click on the client underneath.
  EXPECT_TRUE(tav::testing::received_by(client, WM_BUTTON1DOWN).empty()) << c.name;
}

// All cases but the last open the pull-down with a click at column 2, row 1. Column 15 of the Exit
// row is the 3 of "F3", which shows that the key text belongs to the item, while column 0 is the
// left border.
INSTANTIATE_TEST_SUITE_P(Clicks, MenuClicks,
    ::testing::Values(ClickCase { "OnFileOpens", { { 2, 1 } }, {}, true },
        ClickCase { "OnDialog", { { 2, 1 }, { 5, dialog_row } }, { IDM_TEST_DIALOG }, false },
        ClickCase { "OnExit", { { 2, 1 }, { 5, exit_row } }, { IDM_TEST_EXIT }, false },
        ClickCase { "OnTheKeyTextOfExit", { { 2, 1 }, { 15, exit_row } }, { IDM_TEST_EXIT }, false },
        ClickCase { "OnTheSeparator", { { 2, 1 }, { 5, separator_row } }, {}, true },
        ClickCase { "OnTheBorder", { { 2, 1 }, { 0, dialog_row } }, {}, true },
        ClickCase {
            "OnTheSeparatorThenExit", { { 2, 1 }, { 5, separator_row }, { 5, exit_row } }, { IDM_TEST_EXIT }, false },
        ClickCase { "OutsideCloses", { { 2, 1 }, { 40, 12 } }, {}, false },
        ClickCase { "OnFileAgainCloses", { { 2, 1 }, { 2, 1 } }, {}, false },
        ClickCase { "OnTheBarBesideFileDoesNothing", { { 40, 1 } }, {}, false }),
    tav::testing::CaseName {});

TEST(MenuLook, ThePullDownHangsUnderFileWithItsKeysRightAligned)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  std::vector<std::string> text;
  std::vector<std::string> fg;
  std::vector<std::string> bg;
  std::vector<std::string> underlined;
  std::string bar_fg;
  std::string bar_bg;
  std::string bar_underlined;
  // One mark per cell gives a string of the same shape as the glyph and colour rows, so
  // underlining can be compared, and its differences shown, in the same way.
  auto underline_row = [](HeadlessScreen const& s, int row, int end) {
    std::string marks;
    for (int col = 0; col < end; ++col)
      marks += s.cell(col, row).underline ? '_' : '.';
    return marks;
  };
  desktop.screen().ch('f', true).check([&](auto& s) {
    for (int row = 2; row <= 6; ++row) {
      text.push_back(glyph_row(s, row, 0, 18));
      fg.push_back(colour_row(s, row, Layer::Foreground, 0, 18));
      bg.push_back(colour_row(s, row, Layer::Background, 0, 18));
      underlined.push_back(underline_row(s, row, 18));
    }
    // Eight columns take in the six of " File " and two beyond it, so the strings also show where
    // the selection stops.
    bar_fg = colour_row(s, 1, Layer::Foreground, 0, 8);
    bar_bg = colour_row(s, 1, Layer::Background, 0, 8);
    bar_underlined = underline_row(s, 1, 8);
  });
  desktop.run_loop();

  std::vector<std::string> const expected_text {
    "┌────────────────┐",
    "│ Dialog...   F5 │",
    "├────────────────┤",
    "│ Exit...     F3 │",
    "└────────────────┘",
  };
  EXPECT_TRUE(rows_match(text, expected_text, 2));
  // The first item is selected (white on black, its letter yellow); the
  // other shows its letter in red; the frame is black on light grey.
  std::vector<std::string> const expected_fg {
    "KKKKKKKKKKKKKKKKKK",
    "KWYWWWWWWWWWWWWWWK",
    "KKKKKKKKKKKKKKKKKK",
    "KKKRKKKKKKKKKKKKKK",
    "KKKKKKKKKKKKKKKKKK",
  };
  // The selection fills columns 1 to 16 and leaves the border columns 0 and 17 grey. In the
  // foreground above, the marked letters are at column 2 for the D of Dialog and column 3 for the
  // x of Exit.
  std::vector<std::string> const expected_bg {
    "gggggggggggggggggg",
    "gKKKKKKKKKKKKKKKKg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
    "gggggggggggggggggg",
  };
  // The mnemonic letters, and nothing else, are underlined.
  std::vector<std::string> const expected_underlined {
    "..................",
    ".._...............",
    "..................",
    "..._..............",
    "..................",
  };
  EXPECT_TRUE(rows_match(fg, expected_fg, 2));
  EXPECT_TRUE(rows_match(bg, expected_bg, 2));
  EXPECT_TRUE(rows_match(underlined, expected_underlined, 2));
  // On the bar, " File " is selected while its pull-down is open.
  EXPECT_EQ(bar_fg, "WYWWWWKK");
  EXPECT_EQ(bar_bg, "KKKKKKgg");
  EXPECT_EQ(bar_underlined, "._......");
}

// The system menu of a maximised frame: Restore, Minimize, Maximize
// (disabled, as the frame is maximised already), a separator, Close.
constexpr int sys_restore_row = 2;
constexpr int sys_minimize_row = 3;
constexpr int sys_maximize_row = 4;
constexpr int sys_separator_row = 5;
constexpr int sys_close_row = 6;

// Close is the last item, on row 6, where an open File pull-down has its bottom border, so the two
// menus cannot be taken for each other.
bool system_menu_open(HeadlessScreen const& s)
{
  return glyph_row(s, sys_close_row).starts_with("│ Close");
}

TEST(SystemMenu, OpensUnderTheGlyphWithRestoreSelected)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  std::vector<std::string> text;
  int selected = -1;
  desktop.screen().click(1, 0).check([&](auto& s) {
    for (int row = 1; row <= 7; ++row)
      text.push_back(glyph_row(s, row, 0, 12));
    selected = selected_row(s, 2, 7);
  });
  desktop.run_loop();
  std::vector<std::string> const expected {
    "┌──────────┐",
    "│ Restore  │",
    "│ Minimize │",
    "│ Maximize │",
    "├──────────┤",
    "│ Close    │",
    "└──────────┘",
  };
  EXPECT_TRUE(rows_match(text, expected, 1));
  EXPECT_EQ(selected, sys_restore_row);
}

TEST(SystemMenu, ArrowsSkipTheDisabledItemAndTheSeparator)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  std::vector<int> rows;
  std::string maximize_fg;
  auto record = [&](HeadlessScreen& s) { rows.push_back(selected_row(s, 2, 7)); };
  auto& screen = desktop.screen();
  // The second check runs before any arrow key and reads columns 2 to 9, exactly the eight letters
  // of "Maximize". Its expected string is one colour throughout, so a marked mnemonic letter would
  // show up as a difference.
  screen.ch(' ', true).check(record).check(
      [&](auto& s) { maximize_fg = colour_row(s, sys_maximize_row, Layer::Foreground, 2, 10); });
  for (Key k : { Key::Down, Key::Down, Key::Down, Key::Up, Key::Up })
    screen.key(k).check(record);
  desktop.run_loop();
  // From Restore on row 2, Down goes to 3, then past 4 and 5 to Close on 6, then wraps to 2. Up
  // wraps to 6, and Up again passes over 5 and 4 to 3.
  EXPECT_EQ(rows,
      (std::vector<int> {
          sys_restore_row, sys_minimize_row, sys_close_row, sys_restore_row, sys_close_row, sys_minimize_row }));
  EXPECT_EQ(maximize_fg, "dddddddd") << "a disabled item shows in dark grey, its letter not marked";
}

struct RefusalCase {
  const char* name;
  // Called while the script is being written: it adds an input step to the screen's script and
  // does not see the menu itself.
  std::function<void(HeadlessScreen&)> act;
};

std::ostream& operator<<(std::ostream& out, RefusalCase const& c)
{
  return out << c.name;
}

class SystemMenuRefuses : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(SystemMenuRefuses, TheDisabledItemAndTheSeparator)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  HWND const frame = desktop.create_main_frame(&client);
  RECTL before {};
  WinQueryWindowRect(frame, &before);
  bool open = false;
  RECTL after {};
  desktop.screen().click(1, 0);
  // The place of this call matters: its step has to follow the click that opens the menu and come
  // before the check that looks at the result.
  GetParam().act(desktop.screen());
  desktop.screen().check([&](auto& s) {
    open = system_menu_open(s);
    WinQueryWindowRect(frame, &after);
  });
  desktop.run_loop();
  EXPECT_TRUE(open) << GetParam().name << ": the menu closed, so something was chosen";
  // A window rectangle is in the window's own coordinates, so xRight and yTop are the frame's
  // width and height. Equal values before and after mean that the frame was not resized.
  EXPECT_EQ(after.xRight, before.xRight) << GetParam().name;
  EXPECT_EQ(after.yTop, before.yTop) << GetParam().name;
  EXPECT_TRUE(tav::testing::received_by(client, WM_CLOSE).empty()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Disabled, SystemMenuRefuses,
    ::testing::Values(RefusalCase { "ClickOnMaximize", [](HeadlessScreen& s) { s.click(4, sys_maximize_row); } },
        RefusalCase { "ClickOnTheSeparator", [](HeadlessScreen& s) { s.click(4, sys_separator_row); } },
        RefusalCase { "MnemonicOfMaximize", [](HeadlessScreen& s) { s.ch('x'); } }),
    tav::testing::CaseName {});

TEST(SystemMenu, CloseSendsTheClientWmClose)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  // The F5 after the click on Close is there to be left over. If closing ends the message loop,
  // that key is still waiting in the script, which the last expectation relies on to tell a real
  // quit from a script that simply ran out.
  desktop.screen().click(1, 0).click(4, sys_close_row).key(Key::F5);
  QMSG const last = desktop.run_loop();
  EXPECT_EQ(tav::testing::received_by(client, WM_CLOSE).size(), 1u);
  // The client passed WM_CLOSE on, and the default is to quit.
  EXPECT_EQ(last.msg, static_cast<ULONG>(WM_QUIT));
  EXPECT_FALSE(desktop.screen().script_done());
}

}
