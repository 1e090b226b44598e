// SPDX-License-Identifier: MIT
// The terminal never left broken: signals ignored or stopping the program,
// Ctrl-S, sizes from the environment, terminals without an alternate screen
// or colours, SIGWINCH without a new size.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/support/case_name.h"

namespace tav::e2e {
namespace {

using namespace std::chrono_literals;

::testing::AssertionResult dialog_open(ProgramSession& session)
{
  if (!session.wait_main_window() || !session.open_dialog())
    return ::testing::AssertionFailure() << "no dialog\n" << session.term().screen_dump();
  return ::testing::AssertionSuccess();
}

// Chooses an item of the File menu by its letter: the function keys of the
// terminals tried here differ, Alt and a letter do not.
void choose_from_file_menu(ProgramSession& session, char letter)
{
  PtyTerminal& term = session.term();
  term.alt("f");
  ASSERT_TRUE(term.wait_for_text("Dialog...")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  term.send(std::string(1, letter));
}

// Exit... and Enter end the program with status 0, the terminal given back.
void end_by_exit(ProgramSession& session)
{
  PtyTerminal& term = session.term();
  choose_from_file_menu(session, 'x');
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  term.key(TermKey::Enter);
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
}

// A signal the user had the shell ignore before the program started must not
// end it, whether or not its default action would.
TEST(IgnoredSignals, StayIgnored)
{
  ProgramSession session(example_items(), [](Options& options) {
    options.argv = { "/bin/sh", "-c", "trap '' TERM USR1 HUP ALRM; exec \"$0\"", TAVRINE_BINARY };
  });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  for (int sig : { SIGTERM, SIGUSR1, SIGALRM })
    ASSERT_TRUE(term.signal(sig)) << sig;
  EXPECT_TRUE(term.wait_idle(300ms));
  ASSERT_FALSE(term.exit_status()) << *term.exit_status();
  EXPECT_TRUE(term.alt_screen());
  ASSERT_TRUE(session.press(TermKey::Down));
  EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  end_by_exit(session);
}

// The pid of the shell's only child, the program it runs in the foreground.
std::optional<pid_t> child_of(pid_t shell)
{
  const std::string path = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
  std::ifstream in(path);
  pid_t pid = 0;
  if (in >> pid)
    return pid;
  return std::nullopt;
}

class StoppedFromOutside : public ::testing::TestWithParam<int> { };

// SIGTTIN and SIGTTOU stop the program as Ctrl-Z does: the shell gets a
// usable terminal, and fg brings the program back fully drawn.
TEST_P(StoppedFromOutside, GivesTheShellItsTerminalAndComesBackOnFg)
{
  const int sig = GetParam();
  ProgramSession session(example_items(), run_interactive_shell);
  PtyTerminal& term = session.term();
  auto at_prompt = [&] { return at_shell_prompt(term); };
  ASSERT_TRUE(term.wait_for(at_prompt)) << term.screen_dump();
  term.send(std::string(TAVRINE_BINARY) + "\r");
  ASSERT_TRUE(dialog_open(session)) << term.screen_dump();
  const auto program = child_of(term.pid());
  ASSERT_TRUE(program);

  ASSERT_EQ(::kill(*program, sig), 0);
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen() && term.contains("Stopped") && at_prompt(); }))
      << term.screen_dump();
  EXPECT_TRUE(screen_modes_restored(term));

  term.send("fg\r");
  ASSERT_TRUE(term.wait_for([&] { return term.alt_screen() && term.row_text(kDialogBottom).starts_with("╚"); }))
      << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(dialog_frame_intact(term));
  EXPECT_EQ(term.mouse_reporting(), MouseReporting::Click);
  EXPECT_FALSE(term.cursor_visible());
  ASSERT_TRUE(session.press(TermKey::Down));
  EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  ASSERT_TRUE(session.press(TermKey::Escape));
  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen() && at_prompt(); })) << term.screen_dump();
  EXPECT_TRUE(screen_modes_restored(term));
  term.send("exit\r");
  EXPECT_TRUE(term.wait_exit()) << term.screen_dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedFromOutside, ::testing::Values(SIGTTIN, SIGTTOU, SIGTSTP),
    [](const auto& case_info) { return std::string(sigabbrev_np(case_info.param)); });

// Ctrl-S reaches the program as a key instead of stopping its output: the
// screen goes on changing, and a signal still ends it at once.
TEST(FlowControl, CtrlSNeitherFreezesTheScreenNorBlocksTheEnd)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  term.ctrl('s');
  ASSERT_TRUE(session.press(TermKey::Down));
  EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  const auto settings = term.line_settings();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->c_iflag & IXON) << "output flow control is on while the program runs";
  ASSERT_TRUE(term.signal(SIGTERM));
  EXPECT_EQ(term.wait_exit(2000ms), (ExitStatus { false, 0, SIGTERM })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
}

TEST(FlowControl, GivenBackOnExit)
{
  ProgramSession session(example_items());
  ASSERT_TRUE(dialog_open(session));
  session.term().ctrl('s');
  ASSERT_TRUE(session.press(TermKey::Escape));
  end_by_exit(session);
}

std::optional<long> peak_memory_kb(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// The terminal's own size decides; sizes in the environment must not make
// the program draw for a screen it does not have, nor allocate for one.
TEST(EnvironmentSize, ColumnsAndLinesDoNotOverrideTheTerminal)
{
  ProgramSession session(
      example_items(), [](Options& options) { options.set_env("COLUMNS", "6000").set_env("LINES", "6000"); });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  EXPECT_TRUE(dialog_frame_intact(term));
  const auto peak = peak_memory_kb(term.pid());
  ASSERT_TRUE(peak);
  // A screen of 6000 x 6000 cells alone takes gigabytes.
  EXPECT_LT(*peak, 400 * 1024) << "peak memory " << *peak << " kB";
  ASSERT_TRUE(session.press(TermKey::Escape));
  end_by_exit(session);
}

// Terminals without an alternate screen keep what was drawn on their one
// screen: it must be cleared, however the program ends.
struct NoAlternateCase {
  const char* term;
  bool by_signal;
};

class NoAlternateScreen : public ::testing::TestWithParam<NoAlternateCase> { };

TEST_P(NoAlternateScreen, LeavesNothingOfThePicture)
{
  const NoAlternateCase& c = GetParam();
  ProgramSession session(example_items(), [&](Options& options) { options.set_env("TERM", c.term); });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(term.wait_for_text("File")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  choose_from_file_menu(session, 'x');
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  ASSERT_FALSE(term.alt_screen()) << c.term << " was expected to have no alternate screen";
  if (c.by_signal) {
    ASSERT_TRUE(term.signal(SIGTERM));
    EXPECT_EQ(term.wait_exit(), (ExitStatus { false, 0, SIGTERM })) << term.screen_dump();
  } else {
    term.key(TermKey::Enter);
    EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  }
  for (int row = 0; row < term.rows(); ++row)
    EXPECT_EQ(term.row_text(row), "") << "row " << row << "\n" << term.screen_dump();
}

INSTANTIATE_TEST_SUITE_P(Terminals, NoAlternateScreen,
    ::testing::Values(NoAlternateCase { "vt100", false }, NoAlternateCase { "vt100", true },
        NoAlternateCase { "vt220", false }, NoAlternateCase { "vt220", true }),
    [](const auto& case_info) {
      std::string name = std::string(case_info.param.term) + (case_info.param.by_signal ? "BySignal" : "ByExit");
      return name;
    });

// Without colours, the selection is reverse video and the keyword has an
// attribute that sets it apart on the normal and on the selected row.
struct MonoCase {
  const char* name;
  const char* term;
  const char* no_color;
};

class WithoutColour : public ::testing::TestWithParam<MonoCase> { };

TEST_P(WithoutColour, SelectionAndKeywordStillShow)
{
  const MonoCase& c = GetParam();
  const std::string normal = "Buy and SELL on row one";
  const std::string selected = "SELL first, then more";
  ProgramSession session(records({ normal, selected }), [&](Options& options) {
    options.set_env("TERM", c.term);
    if (c.no_color)
      options.set_env("NO_COLOR", c.no_color);
  });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(term.wait_for_text("File")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  choose_from_file_menu(session, 'd');
  ASSERT_TRUE(term.wait_for_text("News Headlines")) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  ASSERT_TRUE(session.press(TermKey::Down));
  const auto first = term.find(selected);
  const auto second = term.find(normal.substr(0, 12));
  ASSERT_TRUE(first && second) << term.screen_dump();

  auto attrs = [](const CellInfo& cell) {
    return std::to_string(cell.bold) + std::to_string(cell.underline) + std::to_string(cell.reverse);
  };
  for (const auto& [at, text, is_selected] :
      { std::tuple { *first, selected, true }, std::tuple { *second, normal, false } }) {
    SCOPED_TRACE(text);
    const auto keyword = text.find(kKeyword);
    const CellInfo plain = term.cell(at.col + static_cast<int>(keyword == 0 ? 5 : 0), at.row);
    const CellInfo word = term.cell(at.col + static_cast<int>(keyword), at.row);
    EXPECT_EQ(plain.reverse, is_selected) << plain;
    EXPECT_NE(attrs(word), attrs(plain)) << "the keyword looks like the rest of the row: " << word;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(attrs(term.cell(at.col + static_cast<int>(keyword) + i, at.row)), attrs(word));
    for (const CellInfo& cell : { plain, word }) {
      if (c.no_color) {
        EXPECT_EQ(cell.fg, Colour::terminal_default()) << cell;
        EXPECT_EQ(cell.bg, Colour::terminal_default()) << cell;
      }
    }
  }
  ASSERT_TRUE(session.press(TermKey::Escape));
  end_by_exit(session);
}

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutColour,
    ::testing::Values(MonoCase { "vt220", "vt220", nullptr }, MonoCase { "XtermMono", "xterm-mono", nullptr },
        MonoCase { "NoColor", "xterm-256color", "1" }),
    tav::testing::CaseName {});

TEST(WithoutColour, AnEmptyNoColorChangesNothing)
{
  ProgramSession session(example_items(), [](Options& options) { options.set_env("NO_COLOR", ""); });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  ASSERT_TRUE(session.press(TermKey::Down));
  EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  EXPECT_TRUE(list_row_shows(term, kListTop + 1, list_texts(example_items())[1], Selection::Normal));
}

// A SIGWINCH that brings no new size changes nothing on the screen, so
// nothing is sent again.
TEST(WindowSignal, WithoutANewSizeRedrawsNothing)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  const std::size_t mark = term.mark();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(term.signal(SIGWINCH));
  EXPECT_TRUE(term.wait_idle(300ms));
  EXPECT_EQ(printable(term.raw_output_since(mark)), "");
  term.resize(100, 30);
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(0).size() > 80; })) << term.screen_dump();
  term.resize(80, 24);
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(kDialogBottom).starts_with("╚"); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  EXPECT_TRUE(dialog_frame_intact(term));
}

// Sizes that change and change back before the program can look leave it
// one signal with the size it drew; the terminal was smaller meanwhile and
// lost what it showed, so everything is drawn again.
TEST(WindowSignal, SizesChangedAndBackBeforeTheProgramLooksRedrawAll)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(dialog_open(session));
  ASSERT_TRUE(session.press(TermKey::Down));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    term.resize(1, 1);
    term.resize(30, 8);
    term.resize(80, 24);
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(kDialogBottom).starts_with("╚"); }, 3s)) << term.screen_dump();
    ASSERT_TRUE(session.settle());
    EXPECT_TRUE(dialog_frame_intact(term));
    EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  }
}

}
}
