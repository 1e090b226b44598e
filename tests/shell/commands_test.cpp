// SPDX-License-Identifier: MIT
// The File menu's two commands in the real program, driven by a script of
// keys and clicks: each scenario runs once through the accelerator keys and
// once through the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/display/cell/cell.h"
#include "shell/tavrine.h"
#include "tests/headlines/dialog_screen.h"
#include "tests/support/headless_session.h"
#include "tests/support/program/program_session.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Key;
using tav::display::cell::Cell;
using tav::display::headless::HeadlessScreen;
using tav::testing::Buttons;
using tav::testing::dialog_first_item_row;
using tav::testing::dialog_shown;
using tav::testing::expect_message_box;
using tav::testing::HeadlessSession;
using tav::testing::Icon;
using tav::testing::text_records;

// Every cell of the screen, colours included, to tell "nothing changed".
std::vector<Cell> snapshot(HeadlessScreen const& s)
{
  // Cells go in row by row, so the cell at (col, row) has the index row * cols + col.
  // expect_rows_unchanged relies on this order.
  std::vector<Cell> cells;
  for (int row = 0; row < s.size().rows; ++row)
    for (int col = 0; col < s.size().cols; ++col)
      cells.push_back(s.cell(col, row));
  return cells;
}

// Compares the screen with an earlier snapshot, leaving out the rows of except, which the callers
// fill with the rows of a message box. The snapshot must come from a screen of the same size, as
// the index into it is worked out from the present one.
void expect_rows_unchanged(HeadlessScreen const& s, std::vector<Cell> const& before, std::pair<int, int> except)
{
  for (int row = 0; row < s.size().rows; ++row) {
    // Both ends are left out: {9, 14} skips six rows.
    if (row >= except.first && row <= except.second)
      continue;
    // At 80 columns the cell in column 5 of row 3 is compared with before[245]. The break after
    // the first difference gives one failure for a changed row, not one for each cell.
    for (int col = 0; col < s.size().cols; ++col)
      if (!(s.cell(col, row) == before[static_cast<std::size_t>(row * s.size().cols + col)])) {
        ADD_FAILURE() << "row " << row << " changed at column " << col << ":\n" << s.text();
        break;
      }
  }
}

// A row of the open File pull-down: the item's text after the box's left
// border, its key further right.
void expect_menu_item(HeadlessScreen const& s, int row, std::string const& text, std::string const& key)
{
  std::string const line = s.row_text(row);
  // The border is compared through glyph_row because the box character takes several bytes, while
  // row_text is indexed by column.
  EXPECT_EQ(tav::testing::glyph_row(s, row, 0, 2), "│ ") << "the menu frame:\n" << s.text();
  EXPECT_EQ(line.substr(2, text.size()), text) << s.text();
  // The search for the key starts behind the item's text, so a match inside the label does not
  // count. For "Dialog..." it starts at column 11.
  EXPECT_NE(line.find(key, 2 + text.size()), std::string::npos) << s.text();
}

// How a command is given: its accelerator key, or the File menu and the
// item's mnemonic.
struct Route {
  const char* name;
  // Both functions append steps to the script; nothing happens on the screen until run_program
  // plays it. exit only brings up the question box, and the test has to answer it.
  std::function<void(HeadlessScreen&)> open_dialog;
  std::function<void(HeadlessScreen&)> exit;
};

std::vector<Route> routes()
{
  // The menu route also checks the item's row while the pull-down is open. These checks are not in
  // the tests' own counts of checks.
  return {
    { "accelerator keys", [](HeadlessScreen& s) { s.key(Key::F5); }, [](HeadlessScreen& s) { s.key(Key::F3); } },
    { "File menu",
        [](HeadlessScreen& script) {
          // Alt+F opens the pull-down, which has to be open before the plain letter can pick an
          // item. The parameter is named script because s inside TAV_CHECK_SCREEN is the screen
          // given to the check.
          script.ch('f', true);
          TAV_CHECK_SCREEN(script, expect_menu_item(s, 3, "Dialog...", "F5"));
          script.ch('d');
        },
        [](HeadlessScreen& script) {
          script.ch('f', true);
          TAV_CHECK_SCREEN(script, expect_menu_item(s, 5, "Exit...", "F3"));
          script.ch('x');
        } },
  };
}

// The dialog lists the last record first, so the tests look for RATES HOLD in its first row.
std::string const three_headlines = text_records({ "MARKETS OPEN", "STOCKS TO SELL", "RATES HOLD" });

// Opening the dialog a second time shows that closing it cleared the open state: had fDialogOpen
// stayed set, the command would bring up the error box instead.
TEST(Commands, DialogOpensClosesAndOpensAgain)
{
  for (auto const& route : routes()) {
    SCOPED_TRACE(route.name);
    HeadlessSession session;
    session.write_items(three_headlines);
    auto& screen = session.screen();
    // Filled by the first check while the program runs and compared in a later one, so it has to
    // live until run_program returns.
    std::vector<Cell> main_window;
    // Counts the checks that really ran. Without it a script that stopped early would skip its
    // expectations and the test would still pass.
    int checks = 0;
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      main_window = snapshot(s);
      EXPECT_FALSE(dialog_shown(s));
    });
    route.open_dialog(screen);
    // Eleven characters from column 1 take in the ten of RATES HOLD and one blank after it, so a
    // longer text with the same start does not match.
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_TRUE(dialog_shown(s)) << s.text();
      EXPECT_EQ(fDialogOpen, 1);
      EXPECT_EQ(s.row_text(dialog_first_item_row).substr(1, 11), "RATES HOLD ");
    });
    screen.key(Key::Escape);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_EQ(fDialogOpen, 0);
      EXPECT_EQ(snapshot(s), main_window) << s.text();
    });
    route.open_dialog(screen);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_TRUE(dialog_shown(s)) << s.text();
      EXPECT_EQ(fDialogOpen, 1);
    });
    screen.key(Key::Escape);
    // The steps above were only queued; here the program starts, plays them and returns its exit
    // code.
    EXPECT_EQ(run_program(session), 0);
    EXPECT_EQ(checks, 4);
  }
}

TEST(Commands, SecondDialogCommandWhileOpenShowsAnErrorBox)
{
  for (auto const& route : routes()) {
    SCOPED_TRACE(route.name);
    HeadlessSession session;
    session.write_items(three_headlines);
    auto& screen = session.screen();
    std::vector<Cell> dialog;
    int checks = 0;
    route.open_dialog(screen);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      ASSERT_TRUE(dialog_shown(s)) << s.text();
      dialog = snapshot(s);
    });
    // The same command again, now with the dialog up. For the menu route this also needs the File
    // menu to open over the dialog.
    route.open_dialog(screen);
    // expect_message_box returns the rows the box covers. All other rows must still match the
    // dialog's snapshot, so the command may add the box and nothing else.
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      auto const box = expect_message_box(s, "Dialog already open", "Dialog Error", Buttons::Ok);
      expect_rows_unchanged(s, dialog, box);
      EXPECT_EQ(fDialogOpen, 1);
    });
    screen.key(Key::Enter);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_EQ(snapshot(s), dialog) << "the dialog behind the box is unchanged:\n" << s.text();
      EXPECT_EQ(fDialogOpen, 1);
    });
    // One Escape is enough to leave no dialog on the screen, which shows that the refused command
    // did not put a second one under the first.
    screen.key(Key::Escape);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_FALSE(dialog_shown(s)) << s.text();
    });
    EXPECT_EQ(run_program(session), 0);
    EXPECT_EQ(checks, 4);
  }
}

TEST(Commands, MissingFileReportsAndALaterFileOpensTheDialog)
{
  for (auto const& route : routes()) {
    SCOPED_TRACE(route.name);
    // No items are written here, so the first command finds no ITEMS.TXT.
    HeadlessSession session;
    auto& screen = session.screen();
    std::vector<Cell> main_window;
    int checks = 0;
    TAV_CHECK_SCREEN(screen, main_window = snapshot(s));
    route.open_dialog(screen);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      expect_message_box(s, "Can't open ITEMS.TXT File", "File I/O", Buttons::Ok);
      EXPECT_FALSE(dialog_shown(s));
    });
    screen.key(Key::Enter);
    // The file is written inside the check so that it appears in the middle of the run. Written
    // next to the queued steps, it would exist before the program starts and the first command
    // would succeed.
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_EQ(fDialogOpen, 0);
      EXPECT_EQ(snapshot(s), main_window) << s.text();
      session.write_items(three_headlines);
    });
    route.open_dialog(screen);
    TAV_CHECK_SCREEN(screen, {
      ++checks;
      EXPECT_TRUE(dialog_shown(s)) << s.text();
      EXPECT_EQ(fDialogOpen, 1);
      EXPECT_EQ(s.row_text(dialog_first_item_row).substr(1, 11), "RATES HOLD ");
    });
    screen.key(Key::Escape);
    EXPECT_EQ(run_program(session), 0);
    // Three, not four: the check that takes the first snapshot does not count itself.
    EXPECT_EQ(checks, 3);
  }
}

struct CancelCase {
  const char* name;
  // Opens the dialog before Exit is given, and also sets the fDialogOpen value expected after the
  // cancel: 1 if it was open, otherwise 0.
  bool dialog_open;
  std::vector<Key> keys;
};

TEST(Commands, ExitCancelledChangesNothing)
{
  // The box opens with the focus on OK, so Tab moves it to Cancel and Enter presses that button.
  CancelCase const cases[] = {
    { "Escape", false, { Key::Escape } },
    { "Tab and Enter", false, { Key::Tab, Key::Enter } },
    { "Escape, dialog open", true, { Key::Escape } },
    { "Tab and Enter, dialog open", true, { Key::Tab, Key::Enter } },
  };
  for (auto const& route : routes()) {
    for (auto const& c : cases) {
      SCOPED_TRACE(std::string(route.name) + ", " + c.name);
      HeadlessSession session;
      session.write_items(three_headlines);
      auto& screen = session.screen();
      if (c.dialog_open)
        route.open_dialog(screen);
      std::vector<Cell> before;
      int checks = 0;
      // Taken after the dialog is opened, if the case wants it, so the later comparison covers the
      // dialog as well as the main window.
      TAV_CHECK_SCREEN(screen, before = snapshot(s));
      route.exit(screen);
      TAV_CHECK_SCREEN(screen, {
        ++checks;
        auto const box
            = expect_message_box(s, "Really want to end program?", "Tavrine", Buttons::OkCancel, Icon::Question);
        expect_rows_unchanged(s, before, box);
      });
      for (Key k : c.keys)
        screen.key(k);
      TAV_CHECK_SCREEN(screen, {
        ++checks;
        EXPECT_EQ(snapshot(s), before) << s.text();
        EXPECT_EQ(fDialogOpen, c.dialog_open ? 1 : 0);
      });
      EXPECT_EQ(run_program(session), 0);
      EXPECT_EQ(checks, 2);
    }
  }
}

TEST(Commands, ExitConfirmedEndsTheProgram)
{
  for (auto const& route : routes()) {
    for (bool const dialog_open : { false, true }) {
      SCOPED_TRACE(std::string(route.name) + (dialog_open ? ", dialog open" : ""));
      HeadlessSession session;
      session.write_items(three_headlines);
      auto& screen = session.screen();
      if (dialog_open) {
        route.open_dialog(screen);
        TAV_CHECK_SCREEN(screen, ASSERT_TRUE(dialog_shown(s)) << s.text());
      }
      route.exit(screen);
      // Set by the check, so that an ending without the question does not pass for a confirmed
      // one.
      bool box_seen = false;
      TAV_CHECK_SCREEN(screen, {
        box_seen = true;
        expect_message_box(s, "Really want to end program?", "Tavrine", Buttons::OkCancel, Icon::Question);
      });
      // OK has the focus when the box opens, so Enter alone confirms.
      screen.key(Key::Enter);
      // Steps that a program still running would come to.
      bool reached = false;
      screen.key(Key::F5);
      screen.check([&](auto&) { reached = true; });

      EXPECT_EQ(run_program(session), 0);
      EXPECT_TRUE(box_seen);
      EXPECT_FALSE(reached) << "the program went on after Exit was confirmed";
      // The two steps queued after the confirmation must be left over; a finished script would
      // mean that the program went on reading input.
      EXPECT_FALSE(screen.script_done());
      EXPECT_EQ(fDialogOpen, 0);
      EXPECT_EQ(tav::core::system(), nullptr) << "the program tore the window system down";
    }
  }
}

TEST(Commands, DoubleClickOnAHeadlineReportsItsIndex)
{
  HeadlessSession session;
  session.write_items(text_records({ "ONE", "TWO", "THREE", "FOUR", "FIVE" }));
  auto& screen = session.screen();
  screen.key(Key::F5);
  // The third row of the list. Indexes count from 0, so the box has to report 2.
  screen.double_click(10, dialog_first_item_row + 2);
  bool box_seen = false;
  TAV_CHECK_SCREEN(screen, {
    box_seen = true;
    expect_message_box(s, "Index of selected item: 2", "Item Selected", Buttons::Ok);
  });
  screen.key(Key::Enter);
  bool open = false;
  // Enter must close the box and leave the dialog, so both conditions are tested together.
  TAV_CHECK_SCREEN(screen, open = dialog_shown(s) && !s.contains("Index of selected item"));
  screen.key(Key::Escape);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(box_seen);
  EXPECT_TRUE(open);
}

// Minimising the main window with the dialog open and restoring it gives the
// keyboard back to the dialog's list, where it was: Down moves the selection
// on by one and Enter reports it.
TEST(Commands, TheListKeepsTheKeyboardThroughMinimiseAndRestore)
{
  for (auto const& restore : std::vector<std::pair<char const*, std::function<void(HeadlessScreen&)>>> {
           { "EnterOnTheIcon", [](HeadlessScreen& s) { s.key(Key::Enter); } },
           { "DoubleClickOnTheIcon", [](HeadlessScreen& s) { s.double_click(3, 23); } } }) {
    HeadlessSession session;
    session.write_items(text_records({ "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX" }));
    auto& screen = session.screen();
    std::string before, after;
    // Copies the report out of the message box into the given string, then queues the Enter that
    // closes the box. The fixed text is 24 characters long and the 25th is the index, so this
    // works for one-digit indexes.
    auto report = [&](std::string& into) {
      TAV_CHECK_SCREEN(screen, {
        for (int row = 0; row < s.size().rows; ++row)
          if (auto at = s.row_text(row).find("Index of selected item: "); at != std::string::npos)
            into = s.row_text(row).substr(at, 25);
      });
      screen.key(Key::Enter);
    };
    // The first Down selects item 0 and the second item 1, so Enter reports 1.
    screen.key(Key::F5).key(Key::Down).key(Key::Down).key(Key::Enter);
    report(before);
    // Alt+Space opens the system menu and n picks Minimize.
    screen.ch(' ', true).ch('n');
    restore.second(screen);
    screen.key(Key::Down).key(Key::Enter);
    report(after);
    screen.key(Key::Escape);
    EXPECT_EQ(run_program(session), 0) << restore.first;
    // Stops here if no report was found, as back() must not be called on an empty string.
    ASSERT_EQ(before.size(), 25u) << restore.first << ": no report before minimising";
    // With 1 reported before, the character after it is 2, the item one Down further on.
    char next = static_cast<char>(before.back() + 1);
    EXPECT_EQ(after, before.substr(0, 24) + next) << restore.first << ": the list lost the keyboard";
  }
}

}
