// SPDX-License-Identifier: MIT
// The real program in a real terminal: after every key, click and resize the
// terminal's cursor, still hidden, stands on the focus, where screen readers
// and braille displays that follow the cursor read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/program_session.h"

namespace tav::e2e {
namespace {

// A step of a session and where the cursor must stand after it: on the
// character at offset in text (which the screen shows once), or, with no
// text, on the cell.
struct Step {
  std::string name;
  std::function<void(ProgramSession&)> act;
  std::string text;
  int offset = 0;
  Position cell {};
};

// The first cell of the main window's client, below the menu bar.
constexpr Position kClientCorner { 0, 2 };

std::optional<Position> only_place_of(const PtyTerminal& term, const std::string& text)
{
  std::optional<Position> found;
  for (int row = 0; row < term.rows(); ++row) {
    const std::u32string line = term.row_chars(row, Trailing::Keep);
    const std::u32string wanted(text.begin(), text.end()); // the texts looked for are ASCII
    for (auto at = line.find(wanted); at != std::u32string::npos; at = line.find(wanted, at + 1)) {
      if (found)
        return std::nullopt;
      found = Position { static_cast<int>(at), row };
    }
  }
  return found;
}

// Where the step wants the cursor on the screen as it is now.
std::optional<Position> wanted_place(const PtyTerminal& term, const Step& step)
{
  if (step.text.empty())
    return step.cell;
  auto at = only_place_of(term, step.text);
  if (at)
    at->col += step.offset;
  return at;
}

void run_steps(ProgramSession& session, const std::vector<Step>& steps)
{
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(session);
    // A resize can show the cursor's place for a moment before the repaint
    // moves what is drawn: the settled screen decides.
    term.wait_for([&] { return wanted_place(term, step) == term.cursor(); }, std::chrono::seconds(2));
    ASSERT_TRUE(session.settle());
    const std::optional<Position> want = wanted_place(term, step);
    ASSERT_TRUE(want) << "\"" << step.text << "\" is not shown once\n" << term.screen_dump();
    EXPECT_EQ(term.cursor(), *want) << "the cursor must stand at col " << want->col << ", row " << want->row << "\n"
                                    << term.screen_dump();
    EXPECT_FALSE(term.cursor_visible()) << "the cursor stays hidden";
  }
}

auto key(TermKey k)
{
  return [k](ProgramSession& s) { s.term().key(k); };
}
auto alt(std::string letter)
{
  return [letter](ProgramSession& s) { s.term().alt(letter); };
}

std::string numbered_items(int n)
{
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i)
    texts.push_back("headline " + std::to_string(i) + (i % 3 == 0 ? " SELL" : ""));
  return records(texts);
}

TEST(FocusCursor, MenusAndSystemMenu)
{
  ProgramSession session(numbered_items(3));
  run_steps(session,
      {
          { "the start: the client", [](ProgramSession&) {}, "", 0, kClientCorner },
          { "F10", key(TermKey::F10), " File ", 1 },
          { "Down opens File", key(TermKey::Down), "Dialog...", 0 },
          { "Down", key(TermKey::Down), "Exit...", 0 },
          { "Up", key(TermKey::Up), "Dialog...", 0 },
          { "Escape, back on the bar", key(TermKey::Escape), " File ", 1 },
          { "Escape, out of the menus", key(TermKey::Escape), "", 0, kClientCorner },
          { "Alt+F", alt("f"), "Dialog...", 0 },
          { "Right stays on File", key(TermKey::Right), "Dialog...", 0 },
          { "Down", key(TermKey::Down), "Exit...", 0 },
          { "F10 leaves the menus", key(TermKey::F10), "", 0, kClientCorner },
          { "Alt+Space", alt(" "), "Restore", 0 },
          { "Down", key(TermKey::Down), "Minimize", 0 },
          { "Escape", key(TermKey::Escape), "", 0, kClientCorner },
      });
}

// The list shows the last record first: "headline 39" on its first row.
TEST(FocusCursor, HeadlinesList)
{
  ProgramSession session(numbered_items(40));
  run_steps(session,
      {
          { "F5, nothing selected: the first row", key(TermKey::F5), "headline 39 ", 0 },
          { "Down", key(TermKey::Down), "headline 39 ", 0 },
          { "Down", key(TermKey::Down), "headline 38 ", 0 },
          { "Down", key(TermKey::Down), "headline 37 ", 0 },
          { "Up, on the row above", key(TermKey::Up), "headline 38 ", 0 },
          { "Page Down", key(TermKey::PageDown), "headline 25 ", 0 },
          { "End", key(TermKey::End), "headline 0 ", 0 },
          { "Home", key(TermKey::Home), "headline 39 ", 0 },
          { "a click on the list's fifth row", [](ProgramSession& s) { s.term().click(20, kListTop + 4); },
              "headline 35 ", 0 },
          { "the scroll bar's up arrow: the view moves, the selection stays",
              [](ProgramSession& s) { s.term().click(kScrollBarCol, kListTop + kListRows - 1); }, "headline 35 ", 0 },
          { "a larger terminal", [](ProgramSession& s) { s.term().resize(100, 30); }, "headline 35 ", 0 },
          { "a smaller one", [](ProgramSession& s) { s.term().resize(70, 20); }, "headline 35 ", 0 },
          { "back to 80x24", [](ProgramSession& s) { s.term().resize(80, 24); }, "headline 35 ", 0 },
          { "Enter: on the box's OK", key(TermKey::Enter), "[ OK ]", 2 },
          { "Enter: back on the selection", key(TermKey::Enter), "headline 35 ", 0 },
          { "Escape closes the dialog", key(TermKey::Escape), "", 0, kClientCorner },
      });
}

TEST(FocusCursor, MessageBoxButtons)
{
  ProgramSession session(numbered_items(3));
  run_steps(session,
      {
          { "F3", key(TermKey::F3), "[ OK ]", 2 },
          { "Tab", key(TermKey::Tab), "[ Cancel ]", 2 },
          { "Tab, round", key(TermKey::Tab), "[ OK ]", 2 },
          { "Right", key(TermKey::Right), "[ Cancel ]", 2 },
          { "Left", key(TermKey::Left), "[ OK ]", 2 },
          { "Down", key(TermKey::Down), "[ Cancel ]", 2 },
          { "Up", key(TermKey::Up), "[ OK ]", 2 },
          { "Escape: Cancel", key(TermKey::Escape), "", 0, kClientCorner },
      });
}

TEST(FocusCursor, MinimisedFrame)
{
  ProgramSession session(numbered_items(3));
  run_steps(session,
      {
          { "Alt+Space, n",
              [](ProgramSession& s) {
                s.term().alt(" ");
                s.term().send("n");
              },
              "Tavrine", 0 },
          { "a resize", [](ProgramSession& s) { s.term().resize(60, 12); }, "Tavrine", 0 },
          { "its system menu", alt(" "), "Restore", 0 },
          { "Escape", key(TermKey::Escape), "Tavrine", 0 },
          { "Enter restores it", key(TermKey::Enter), "", 0, kClientCorner },
      });
}

// Ctrl-Z gives the shell the terminal, whose prompt takes the cursor; fg
// repaints everything and puts the cursor back on the focus.
TEST(FocusCursor, BackOnTheFocusAfterCtrlZAndFg)
{
  const std::string prompt = "tav-shell$ ";
  ProgramSession session(numbered_items(40), [&](Options& options) {
    options.argv = { "bash", "--noprofile", "--norc", "-i" };
    options.set_env("PS1", prompt).set_env("HISTFILE", "/dev/null").unset_env("PROMPT_COMMAND");
  });
  PtyTerminal& term = session.term();
  auto at_prompt = [&] { return term.row_text(term.cursor().row, Trailing::Keep).starts_with(prompt); };
  ASSERT_TRUE(term.wait_for(at_prompt)) << term.screen_dump();
  term.send(std::string(TAVRINE_BINARY) + "\r");
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  ASSERT_TRUE(session.press(TermKey::Down));
  ASSERT_TRUE(session.press(TermKey::Down));
  const Position selected { kListLeft, kListTop + 1 };
  ASSERT_EQ(term.cursor(), selected) << term.screen_dump();

  term.ctrl('z');
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen() && at_prompt(); })) << term.screen_dump();
  term.send("fg\r");
  ASSERT_TRUE(term.wait_for([&] { return term.alt_screen() && term.contains("headline 38"); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_EQ(term.cursor(), selected) << term.screen_dump();
  EXPECT_FALSE(term.cursor_visible());
}

}
}
