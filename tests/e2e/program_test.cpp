// SPDX-License-Identifier: MIT
// The whole program as a person uses it, by keys and by mouse: the main
// window, the File and system menus, the headlines dialog and its message
// boxes, and how it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/support/case_name.h"

namespace tav::e2e {
namespace {

bool has_keyword(const std::string& text)
{
  return text.find(kKeyword) != std::string::npos;
}

// The row of the list whose first cell has the selection's background.
std::optional<int> selected_row(const PtyTerminal& term)
{
  // Gives a screen row, not an index into the list; the two differ by kListTop and by however far
  // the list has scrolled. It looks at the first cell alone, so tests that care about the rest of
  // the row use list_row_shows as well.
  for (int row = kListTop; row < kListTop + kListRows; ++row) {
    if (term.cell(kListLeft, row).bg == kBlue)
      return row;
  }
  return std::nullopt;
}

// One pass through the program in which each step starts from the screen the last one left: open
// the dialog, walk the list, report an item, close the dialog and confirm the exit.
TEST(TavrineProgram, TypicalSession)
{
  const std::string items = example_items();
  const std::vector<std::string> texts = list_texts(items);
  // With 13 items or fewer the walk below would not scroll, and with fewer than 13 the first check
  // would index past the end of texts.
  ASSERT_GT(texts.size(), static_cast<std::size_t>(kListRows)) << "the sample must need scrolling";
  ASSERT_GE(std::count_if(texts.begin(), texts.end(), has_keyword), 2) << "the sample must hold the keyword";

  ProgramSession session(items);
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  EXPECT_EQ(term.title(), "Tavrine");
  EXPECT_TRUE(term.alt_screen());
  EXPECT_FALSE(term.cursor_visible());

  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  EXPECT_TRUE(dialog_frame_intact(term));
  // No key has been sent to the list yet, so no row may be drawn as selected, the first one
  // included.
  for (int i = 0; i < kListRows; ++i)
    EXPECT_TRUE(list_row_shows(term, kListTop + i, texts[static_cast<std::size_t>(i)], Selection::Normal));

  // Down through the whole list: every headline is seen selected, and every
  // row around it unselected, wherever the list has scrolled to.
  for (std::size_t item = 0; item < texts.size(); ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    // Nothing is selected when the dialog opens, so the first Down selects item 0 and not item 1.
    // That is why the number of keys sent runs in step with item.
    term.key(TermKey::Down);
    // Waits for the text and the selection colours together, so a screen still showing the
    // previous item as selected does not end the wait.
    ASSERT_TRUE(term.wait_for([&] {
      const auto row = selected_row(term);
      return row && list_row_shows(term, *row, texts[item], Selection::Selected);
    })) << term.screen_dump();
    ASSERT_TRUE(session.settle());
    const int row = *selected_row(term);
    // Works out the scroll position from where the selection is, without assuming when the list
    // scrolls. Item 20 selected on row 22 means the top row shows item 8, and the thirteen rows
    // must show items 8 to 20.
    const std::size_t top_item = item - static_cast<std::size_t>(row - kListTop);
    for (int r = kListTop; r < kListTop + kListRows; ++r) {
      const std::size_t shown = top_item + static_cast<std::size_t>(r - kListTop);
      EXPECT_TRUE(list_row_shows(term, r, texts[shown], r == row ? Selection::Selected : Selection::Normal));
    }
  }
  // Checked again after scrolling, as moving the list's rows could have damaged the borders or the
  // scroll bar.
  EXPECT_TRUE(dialog_frame_intact(term));

  term.key(TermKey::Home);
  ASSERT_TRUE(term.wait_for([&] { return list_row_shows(term, kListTop, texts[0], Selection::Selected); }))
      << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // Home has put item 0 on the top row, so the third row holds item 2, the index the message box
  // must name.
  ASSERT_TRUE(term.double_click(10, kListTop + 2));
  ASSERT_TRUE(term.wait_for_text("Index of selected item: 2")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(message_box_shows(term, "Index of selected item: 2", "Item Selected", { "OK" }));

  term.key(TermKey::Enter);
  ASSERT_TRUE(session.wait_gone("Index of selected item")) << term.screen_dump();
  // The selection must survive the message box, and the rows it covered must be drawn again.
  EXPECT_TRUE(list_row_shows(term, kListTop + 2, texts[2], Selection::Selected));
  EXPECT_TRUE(dialog_frame_intact(term));

  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("News Headlines")) << term.screen_dump();
  // Below the menu bar nothing may remain of the dialog or the box that was over it.
  for (int row = 2; row < term.rows(); ++row)
    EXPECT_EQ(term.row_text(row), "") << term.screen_dump();

  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(message_box_shows(term, "Really want to end program?", "Tavrine", { "OK", "Cancel" }));
  // Enter without a Tab presses the box's first button, OK; ExitCanBeCancelled reaches Cancel with
  // Tab.
  term.key(TermKey::Enter);
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  // Checked after the exit, since the modes and line settings are to be given back by the time the
  // program has ended.
  EXPECT_TRUE(terminal_restored(term));
}

// The list's own keys and mouse: clicks select, the wheel moves the
// selection, the scroll bar's arrows scroll, and Enter reports whatever ended
// up selected.
TEST(TavrineProgram, ListByKeysAndMouse)
{
  const std::string items = example_items();
  const std::vector<std::string> texts = list_texts(items);
  const int last = static_cast<int>(texts.size()) - 1;
  ProgramSession session(items);
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  // Item `item` selected, shown on `row`.
  auto selected_at = [&](int row, int item) {
    // row is a row of the screen and item an index into texts, so each call also states how far
    // the list has scrolled. Settling afterwards makes sure the next key or click meets a finished
    // screen.
    return term.wait_for([&] {
      return list_row_shows(term, row, texts[static_cast<std::size_t>(item)], Selection::Selected);
    }) && session.settle();
  };

  ASSERT_TRUE(term.click(10, kListTop + 4));
  // The list is not scrolled yet, so its fifth row, row 14, holds item 4.
  ASSERT_TRUE(selected_at(kListTop + 4, 4)) << term.screen_dump();
  ASSERT_TRUE(term.wheel_down(10, kListTop + 4));
  // How many items a notch moves is left open; it is enough that the selection is below row 14.
  ASSERT_TRUE(term.wait_for([&] {
    const auto row = selected_row(term);
    return row && *row > kListTop + 4;
  })) << "the wheel must move the selection down\n"
      << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // The pointer stays on the same cell while the selection has moved away, so this also shows that
  // the wheel acts on the selection and not on the row under the pointer.
  ASSERT_TRUE(term.wheel_up(10, kListTop + 4));
  ASSERT_TRUE(selected_at(kListTop + 4, 4)) << "a notch up must undo a notch down\n" << term.screen_dump();

  // The arrows scroll the view and leave the selection where it was.
  ASSERT_TRUE(term.click(kScrollBarCol, kListTop + kListRows - 1));
  // One click on the lower arrow moves the view by one item: item 4 goes up from row 14 to row 13,
  // still selected, and item 1 takes the top row.
  ASSERT_TRUE(selected_at(kListTop + 3, 4)) << term.screen_dump();
  EXPECT_TRUE(list_row_shows(term, kListTop, texts[1], Selection::Normal));
  ASSERT_TRUE(term.click(kScrollBarCol, kListTop));
  // The upper arrow undoes that step, which brings item 0 back to the top row.
  ASSERT_TRUE(selected_at(kListTop + 4, 4)) << term.screen_dump();
  EXPECT_TRUE(list_row_shows(term, kListTop, texts[0], Selection::Normal));

  term.key(TermKey::End);
  ASSERT_TRUE(selected_at(kListTop + kListRows - 1, last)) << term.screen_dump();
  term.key(TermKey::Home);
  ASSERT_TRUE(selected_at(kListTop, 0)) << term.screen_dump();
  term.key(TermKey::PageDown);
  // Which item a page down selects is not fixed here, only that the selection lands on the bottom
  // row.
  ASSERT_TRUE(term.wait_for([&] { return selected_row(term) == kListTop + kListRows - 1; })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // The selection alone would also be on the bottom row in a list that had not moved, so the top
  // row must no longer show item 0.
  EXPECT_FALSE(list_row_shows(term, kListTop, texts[0], Selection::Normal)) << "a page down must scroll";

  term.key(TermKey::End);
  ASSERT_TRUE(selected_at(kListTop + kListRows - 1, last)) << term.screen_dump();
  // The last index is derived from the sample, so the sample may grow without a change here.
  term.key(TermKey::Enter);
  EXPECT_TRUE(term.wait_for_text("Index of selected item: " + std::to_string(last))) << term.screen_dump();
}

// Takes both items of the File menu by keys and by mouse, closing the dialog or the exit box after
// each choice so that the next round starts from the bare main window.
TEST(TavrineProgram, FileMenuByKeysAndMouse)
{
  ProgramSession session(records({ "first headline" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();

  // The menu's two items and the separator between them are on rows 3 to 5. Testing both ends of a
  // row shows that the item is drawn in full, with its key at the right.
  auto menu_shown = [&] {
    return term.row_text(3).starts_with("│ Dialog...") && term.row_text(3).ends_with("F5 │")
        && term.row_text(4).starts_with("├─") && term.row_text(4).ends_with("─┤")
        && term.row_text(5).starts_with("│ Exit...") && term.row_text(5).ends_with("F3 │");
  };
  // The frame's border directly before the text proves that the headline starts in the list's
  // first column.
  auto dialog_shown = [&] { return term.row_text(kListTop).starts_with("║first headline"); };
  auto exit_box_shown = [&] { return term.contains("Really want to end program?"); };

  term.alt("f");
  ASSERT_TRUE(term.wait_for(menu_shown)) << term.screen_dump();
  // The menu opened by Alt-F has its first item chosen, so Enter alone opens the dialog.
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for(dialog_shown)) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_FALSE(term.contains("Exit...")) << "the menu must close when an item is chosen";
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("News Headlines")) << term.screen_dump();

  // The separator cannot be chosen: Down from Dialog... lands on Exit... and
  // Up from there on Dialog... again.
  ASSERT_TRUE(session.press(TermKey::F10));
  // After F10 this first Down opens the menu with Dialog... chosen; it takes the second one to
  // move on.
  term.key(TermKey::Down);
  ASSERT_TRUE(term.wait_for(menu_shown)) << term.screen_dump();
  ASSERT_TRUE(session.press(TermKey::Down));
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for(exit_box_shown)) << term.screen_dump();
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("Really want to end program?")) << term.screen_dump();
  // Goes one step further than before and comes back. If Up stopped on the separator, Enter would
  // not open the dialog and the wait below would fail.
  ASSERT_TRUE(session.press(TermKey::F10));
  ASSERT_TRUE(session.press(TermKey::Down));
  ASSERT_TRUE(session.press(TermKey::Down));
  ASSERT_TRUE(session.press(TermKey::Up));
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for(dialog_shown)) << term.screen_dump();
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("News Headlines")) << term.screen_dump();

  // Escape backs out of the menu without choosing anything.
  term.alt("f");
  ASSERT_TRUE(term.wait_for(menu_shown)) << term.screen_dump();
  // Escape is sent twice, and the first is given time to be drawn; by then neither the menu nor
  // the dialog may be on the screen.
  ASSERT_TRUE(session.press(TermKey::Escape));
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("Dialog...")) << term.screen_dump();
  EXPECT_FALSE(term.contains("News Headlines"));

  // Column 2 of row 1 lies on the word File, which begins at column 1.
  ASSERT_TRUE(term.click(2, 1));
  ASSERT_TRUE(term.wait_for(menu_shown)) << term.screen_dump();
  ASSERT_TRUE(term.click(4, 3));
  ASSERT_TRUE(term.wait_for(dialog_shown)) << term.screen_dump();
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("News Headlines")) << term.screen_dump();

  ASSERT_TRUE(term.click(2, 1));
  ASSERT_TRUE(term.wait_for(menu_shown)) << term.screen_dump();
  // Row 5 is Exit..., two rows below Dialog... because of the separator.
  ASSERT_TRUE(term.click(4, 5));
  ASSERT_TRUE(term.wait_for(exit_box_shown)) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // The button is looked up on the screen, so the test does not depend on where the box is placed.
  // Three columns on from the bracket is the 'a' of Cancel.
  const auto cancel = term.find("[ Cancel ]");
  ASSERT_TRUE(cancel) << term.screen_dump();
  ASSERT_TRUE(term.click(cancel->col + 3, cancel->row));
  ASSERT_TRUE(session.wait_gone("Really want to end program?")) << term.screen_dump();
  EXPECT_FALSE(term.exit_status()) << "Cancel must not end the program";
}

// How a case opens the system menu and chooses Close: by clicks, or by Alt-Space and the letter.
enum class Way { Mouse, Keys };

struct TerminalCloseCase {
  const char* name;
  Way way;
  bool dialog_open;
};

// GoogleTest finds this by the type's namespace and prints the case's name in a failure; without
// it, it would print the bytes of the struct.
void PrintTo(const TerminalCloseCase& c, std::ostream* out)
{
  *out << c.name;
}

// A menu's mnemonic letters are shown underlined, in their own colour; the
// rest of the label is not.
TEST(TavrineProgram, MenuMnemonicsAreUnderlined)
{
  ProgramSession session(records({ "first headline" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  // Turns cells first up to, but not including, end into a string with one mark each, so a failure
  // shows at a glance which letter is underlined instead.
  auto underlined = [&](int row, int first, int end) {
    std::string marks;
    for (int col = first; col < end; ++col)
      marks += term.cell(col, row).underline ? '_' : '.';
    return marks;
  };
  ASSERT_TRUE(term.row_text(1).starts_with(" File")) << term.screen_dump();
  // Cell 0 is the blank before the word, so the F is at index 1. The exact pattern also catches an
  // underline that runs on into the rest of the label.
  EXPECT_EQ(underlined(1, 0, 6), "._....") << "the F of File";
  EXPECT_NE(term.cell(1, 1).fg, term.cell(2, 1).fg) << "the mnemonic keeps its own colour";
  term.alt("f");
  // Row 5 is the lower of the two items, so waiting for it and settling means that the rows above
  // are drawn as well.
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(5).starts_with("│ Exit..."); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // In the menu the border and a blank come first, which puts the D at index 2 and, two rows down,
  // the x of Exit... at index 3.
  EXPECT_EQ(underlined(3, 0, 11), ".._........") << "the D of Dialog...";
  EXPECT_EQ(underlined(5, 0, 11), "..._.......") << "the x of Exit...";
  EXPECT_EQ(underlined(4, 0, 11), "...........") << "the separator";
  term.key(TermKey::Escape);
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("Exit...")) << term.screen_dump();
}

class TerminalSystemMenuClose : public ::testing::TestWithParam<TerminalCloseCase> { };

// Closing through the system menu skips the question that Exit... asks, and has to work with the
// headlines dialog open too. The terminal must come back in order on this way out just as on the
// normal one.
TEST_P(TerminalSystemMenuClose, EndsAtOnceWithTheTerminalGivenBack)
{
  const TerminalCloseCase& c = GetParam();
  ProgramSession session(records({ "a headline" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  if (c.dialog_open) {
    ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  }

  // Both branches lead to the same menu: the click hits the glyph at the left of the title bar,
  // and the keys are Alt and Space.
  if (c.way == Way::Mouse)
    ASSERT_TRUE(term.click(1, 0));
  else
    term.alt(" ");
  ASSERT_TRUE(term.wait_for_text("Close")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  for (const char* item : { "Restore", "Minimize", "Maximize" })
    EXPECT_TRUE(term.contains(item)) << item << "\n" << term.screen_dump();
  if (c.way == Way::Mouse) {
    // The wait above has found the word, so its position can be used. It is looked up because the
    // test does not fix where the menu is drawn.
    const auto close = term.find("Close");
    ASSERT_TRUE(term.click(close->col + 1, close->row));
  } else {
    term.send("c");
  }
  // No answer to a question is sent, so a box asking for one would keep the program running and
  // make this fail as well.
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  EXPECT_FALSE(term.contains("Really want to end program?")) << "Close must not ask";
  EXPECT_TRUE(terminal_restored(term));
}

// Both ways are combined with the dialog closed and open, as an open dialog might otherwise take
// the key or the click itself.
INSTANTIATE_TEST_SUITE_P(Ways, TerminalSystemMenuClose,
    ::testing::Values(TerminalCloseCase { "ClickGlyphThenClose", Way::Mouse, false },
        TerminalCloseCase { "AltSpaceThenC", Way::Keys, false },
        TerminalCloseCase { "AltSpaceThenCOverTheDialog", Way::Keys, true },
        TerminalCloseCase { "ClickGlyphThenCloseOverTheDialog", Way::Mouse, true }),
    tav::testing::CaseName {});

// Grows the terminal and shrinks it again. The window must fill the new size while the dialog
// keeps its width and its distance from the bottom, and the old size must bring the old screen
// back.
TEST(TavrineProgram, ResizeRepaintsAtTheNewSize)
{
  const std::string items = example_items();
  const std::vector<std::string> texts = list_texts(items);
  ProgramSession session(items);
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  std::vector<std::string> before;
  for (int row = 0; row < term.rows(); ++row)
    before.push_back(term.row_text(row));

  // The dialog keeps its place from the bottom left of the main window.
  term.resize(100, 30);
  // Title bar, dialog bottom and title are drawn in separate places, so the wait asks for the new
  // position of each: column 98 is two from the right edge, and row 13 is the old title row 7 plus
  // the 6 added rows.
  ASSERT_TRUE(term.wait_for([&] {
    return term.cell(98, 0).text() == "↕" && term.row_text(29).starts_with("╚")
        && term.row_text(13).find("News Headlines") != std::string::npos;
  })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_EQ(term.cell(1, 0).text(), "■");
  EXPECT_EQ(term.cell(95, 0).text(), "▼");
  // These two columns held glyphs at 80 columns. A repaint that drew the new ones without clearing
  // the old would leave them in the middle of the bar.
  EXPECT_EQ(shown_char(term.cell(75, 0)), U' ') << "the old title bar's glyphs must be gone";
  EXPECT_EQ(shown_char(term.cell(78, 0)), U' ');
  EXPECT_TRUE(term.row_text(1).starts_with(" File"));
  // The dialog now begins on row 11, six below its old place, so the rows it has left must be
  // empty up to there.
  for (int row = 2; row < 11; ++row)
    EXPECT_EQ(term.row_text(row), "") << "row " << row << "\n" << term.screen_dump();
  EXPECT_EQ(term.cell(0, 11).text(), "╔");
  EXPECT_EQ(term.cell(79, 11).text(), "╗");
  // Counts characters, not bytes, since the border takes three bytes in UTF-8. The row's text must
  // end with the dialog's last column, 79, and go no further.
  for (int row = 11; row < 30; ++row)
    EXPECT_EQ(term.row_chars(row).size(), 80u) << "nothing right of the dialog on row " << row;
  // The list's first row moves with the dialog, from 10 to 16, and keeps its 13 rows.
  for (int i = 0; i < kListRows; ++i)
    EXPECT_TRUE(list_row_shows(term, 16 + i, texts[static_cast<std::size_t>(i)], Selection::Normal));

  term.resize(80, 24);
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(kDialogBottom).starts_with("╚"); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // Compares every row with its text from before the first resize, so leftovers of the larger
  // layout show up wherever they are.
  for (int row = 0; row < term.rows(); ++row)
    EXPECT_EQ(term.row_text(row), before[static_cast<std::size_t>(row)]) << "row " << row;
  EXPECT_TRUE(dialog_frame_intact(term));
}

// Asks for the dialog a second time by both routes, and then uses the list to show that the
// refused attempts changed nothing in it.
TEST(TavrineProgram, DialogCannotBeOpenedTwice)
{
  ProgramSession session(records({ "older", "newest" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();

  // By its key, then by the menu.
  term.key(TermKey::F5);
  ASSERT_TRUE(term.wait_for_text("Dialog already open")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(message_box_shows(term, "Dialog already open", "Dialog Error", { "OK" }));
  term.key(TermKey::Enter);
  ASSERT_TRUE(session.wait_gone("Dialog already open")) << term.screen_dump();
  EXPECT_TRUE(dialog_frame_intact(term));

  // The menu can be opened while the dialog is up, and choosing its first item must run into the
  // same refusal as the key.
  term.alt("f");
  ASSERT_TRUE(term.wait_for_text("Dialog...")) << term.screen_dump();
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("Dialog already open")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(message_box_shows(term, "Dialog already open", "Dialog Error", { "OK" }));
  // The first box was closed with Enter, this one with Escape, so both ways out are covered.
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone("Dialog already open")) << term.screen_dump();

  // Still unselected: neither the arrow keys nor Enter have reached the list up to now.
  EXPECT_TRUE(list_row_shows(term, kListTop, "newest", Selection::Normal));
  // The first Down selects item 0 and the second item 1, so Enter must report 1, the older
  // headline.
  term.key(TermKey::Down);
  term.key(TermKey::Down);
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("Index of selected item: 1")) << term.screen_dump();
}

struct UnreadableCase {
  const char* name;
  // Makes items.txt in dir something that cannot be read as headlines.
  void (*make)(const std::filesystem::path& dir);
};

void PrintTo(const UnreadableCase& c, std::ostream* out)
{
  *out << c.name;
}

class UnreadableItems : public ::testing::TestWithParam<UnreadableCase> { };

// A file that cannot be read must give a message and close the dialog, and must not spoil a later
// attempt in the same run of the program.
TEST_P(UnreadableItems, AreReportedAndTheDialogCanBeTriedAgain)
{
  ProgramSession session(std::nullopt);
  PtyTerminal& term = session.term();
  // Runs while the program is already up but before F5, so the test relies on the file being read
  // when the dialog is opened and not at the start.
  GetParam().make(session.dir());
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();

  term.key(TermKey::F5);
  // The deadline of this wait matters as much as the text: a program that hangs on the file shows
  // no message and fails here.
  ASSERT_TRUE(term.wait_for_text("Can't open ITEMS.TXT File")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(message_box_shows(term, "Can't open ITEMS.TXT File", "File I/O", { "OK" }));
  term.key(TermKey::Enter);
  ASSERT_TRUE(session.wait_gone("Can't open ITEMS.TXT File")) << term.screen_dump();
  EXPECT_FALSE(term.contains("News Headlines")) << "the dialog must close when its file cannot be read";

  // Removes whatever the case has made. A link goes without its target, the directory is empty,
  // and for the missing file the call does nothing, so write_items can create a plain file in its
  // place.
  std::filesystem::remove(session.dir() / "items.txt");
  session.write_items(records({ "older headline", "SELL the newest" }));
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  // The record written last comes first, and its keyword must be yellow even though the row is not
  // selected.
  EXPECT_TRUE(list_row_shows(term, kListTop, "SELL the newest", Selection::Normal));
  EXPECT_TRUE(list_row_shows(term, kListTop + 1, "older headline", Selection::Normal));
  // Two records fill two rows, so the third must be blank.
  EXPECT_TRUE(list_row_shows(term, kListTop + 2, "", Selection::Normal));
}

// A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so these two
// cases would hang a program that simply opened and read the file. The missing file and the
// directory stand for ordinary errors.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableItems,
    ::testing::Values(UnreadableCase { "Missing", [](const std::filesystem::path&) {} },
        UnreadableCase { "Directory",
            [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "items.txt"); } },
        UnreadableCase { "Fifo",
            [](const std::filesystem::path& dir) { ASSERT_EQ(::mkfifo((dir / "items.txt").c_str(), 0600), 0); } },
        UnreadableCase { "LinkToDevZero",
            [](const std::filesystem::path& dir) {
              std::filesystem::create_symlink("/dev/zero", dir / "items.txt");
            } }),
    tav::testing::CaseName {});

TEST(TavrineProgram, ExitCanBeCancelled)
{
  ProgramSession session(records({ "a headline" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  const std::string question = "Really want to end program?";

  // Tab moves to Cancel and Enter presses it; Escape presses Cancel.
  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text(question)) << term.screen_dump();
  // Lets the move to Cancel be drawn before Enter follows, unlike the type-ahead tests, which send
  // such keys at once.
  ASSERT_TRUE(session.press(TermKey::Tab));
  term.key(TermKey::Enter);
  ASSERT_TRUE(session.wait_gone(question)) << term.screen_dump();
  EXPECT_FALSE(term.exit_status());

  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text(question)) << term.screen_dump();
  term.key(TermKey::Escape);
  ASSERT_TRUE(session.wait_gone(question)) << term.screen_dump();
  EXPECT_FALSE(term.exit_status());
  // The main window must still be there after two cancelled exits, and ready to ask a third time.
  EXPECT_TRUE(term.row_text(1).starts_with(" File"));

  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text(question)) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // The same question is now answered with the mouse; two columns on from the bracket is the O of
  // OK.
  const auto ok = term.find("[ OK ]");
  ASSERT_TRUE(ok) << term.screen_dump();
  ASSERT_TRUE(term.click(ok->col + 2, ok->row));
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
}

// Keys typed faster than the program draws (type-ahead, a key held down,
// keys pasted) must each reach the window that is active when the key before
// them has been handled, exactly as when typed one by one.
struct TypeAheadCase {
  // Names the case in failure messages, through PrintTo below.
  const char* name;
  std::vector<TermKey> keys;
  // What the screen shows once they are handled, and what it no longer shows.
  const char* shown;
  // Tells the final screen from one on the way to it, since the expected text alone might appear
  // before the last key is handled.
  const char* gone;
};

void PrintTo(const TypeAheadCase& c, std::ostream* out)
{
  *out << c.name;
}

class TypeAhead : public ::testing::TestWithParam<TypeAheadCase> { };

// Sends the whole sequence in one piece and judges just the end result, which comes out right only
// if each key went to the window that the key before it had opened or activated.
TEST_P(TypeAhead, KeysReachTheWindowActiveWhenTheyAreHandled)
{
  const TypeAheadCase& c = GetParam();
  ProgramSession session(records({ "older", "newest" }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  // The keys are encoded here and joined, because a call of term.key for each would send them one
  // by one.
  std::string bytes;
  for (TermKey key : c.keys)
    bytes += encode_key(key, Mod::None, CursorKeys::Application);
  term.send(bytes);
  // Both conditions must hold on the same screen, and it must then come to rest, so that an
  // intermediate picture does not count as the result.
  EXPECT_TRUE(term.wait_for([&] { return term.contains(c.shown) && !term.contains(c.gone); }) && session.settle())
      << "after typing " << ::testing::PrintToString(c.keys) << " at once\n"
      << term.screen_dump();
  // In the case with the exit box, an Enter that reached OK instead of Cancel would have ended the
  // program.
  EXPECT_FALSE(term.exit_status()) << term.screen_dump();
}

// In the first case Down must select item 0 in the dialog that F5 has just opened, or Enter would
// have nothing to report. In the last, F5 must reach the main window after the box has closed, not
// the box itself.
INSTANTIATE_TEST_SUITE_P(Keys, TypeAhead,
    ::testing::Values(TypeAheadCase { "DialogThenDownThenEnter", { TermKey::F5, TermKey::Down, TermKey::Enter },
                          "Index of selected item: 0", "Dialog..." },
        TypeAheadCase { "MenuBarThenDown", { TermKey::F10, TermKey::Down }, "Exit...", "News Headlines" },
        TypeAheadCase { "ExitThenTabToCancelThenDialog", { TermKey::F3, TermKey::Tab, TermKey::Enter, TermKey::F5 },
            "News Headlines", "Really" }),
    tav::testing::CaseName {});

}
}
