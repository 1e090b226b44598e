// SPDX-License-Identifier: MIT
// The program when things go wrong around it: killed by signals, its terminal
// hung up, suspended from a shell, resized to almost nothing, started where it
// cannot run, run in the C locale, and left alone.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/e2e/sanitizers.h"
#include "tests/e2e/unique_fd.h"
#include "tests/e2e/utf8.h"
#include "tests/support/case_name.h"

namespace tav::e2e {
namespace {

using namespace std::chrono_literals;

// Each test starts its own session on a pseudo-terminal, brings it to a known screen, disturbs it,
// and then judges the program by its screen, its raw output, its exit status or its process
// counters. State and enter_state give the signal, hang-up, resize and idle tests a common
// starting point. Where one body serves several cases, the suite is parameterised and small
// functions turn each case into a readable test name. The program draws in its own time, so keys
// and resizes are followed by a wait for some text or for the screen to settle before the screen
// is compared.
enum class State { Dialog, MessageBox };

// Whatever is not Dialog reads as MessageBox, so a new State needs a branch of its own. The result
// becomes part of test names, which gtest limits to letters, digits and underscores.
const char* state_name(State state)
{
  return state == State::Dialog ? "Dialog" : "MessageBox";
}

// Opens the dialog, and for MessageBox the box that reports item 0 over it.
::testing::AssertionResult enter_state(ProgramSession& session, State state)
{
  PtyTerminal& term = session.term();
  // The short circuit keeps the order: the dialog is not asked for until the main window has
  // shown.
  if (!session.wait_main_window() || !session.open_dialog())
    return ::testing::AssertionFailure() << "no dialog\n" << term.screen_dump();
  if (state == State::MessageBox) {
    // The dialog opens with nothing selected, so the first Down selects item 0, the one Enter then
    // reports.
    if (!session.press(TermKey::Down))
      return ::testing::AssertionFailure() << "the program did not settle\n" << term.screen_dump();
    term.key(TermKey::Enter);
    // The text can be there before the rest of the box is drawn, so settling comes second.
    if (!term.wait_for_text("Index of selected item: 0") || !session.settle())
      return ::testing::AssertionFailure() << "no message box\n" << term.screen_dump();
  }
  return ::testing::AssertionSuccess();
}

// Runs the program through a shell that turns core dumps off first, so that
// the signals that dump core end it just as quickly; exec keeps the pid.
void without_core_dumps(Options& options)
{
  // With -c, the argument after the script becomes $0, so the program's path reaches exec as one
  // quoted word. As exec replaces the shell, the status collected is the program's own and not a
  // shell's 128 plus the signal number.
  options.argv = { "/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", TAVRINE_BINARY };
}

// Kill sends the signal straight to the process; Keyboard types the control character that stands
// for it.
enum class Delivery { Kill, Keyboard };

struct SignalCase {
  int signal;
  State state;
  Delivery delivery;
};

// Gives the name without its SIG prefix, fit for a test name: SIGTERM becomes TERM, and SIGRTMIN +
// 5 becomes RTMINPlus5.
std::string signal_name(int sig)
{
  // SIGRTMAX is also above SIGRTMIN, so it has to be tested first or it would be named as an
  // offset from RTMIN.
  if (sig == SIGRTMAX)
    return "RTMAX";
  // The limits of the real-time range are found at run time in glibc, which rules out a switch.
  // The empty string gives both arms of the conditional the same type.
  if (sig >= SIGRTMIN)
    return "RTMIN" + (sig > SIGRTMIN ? "Plus" + std::to_string(sig - SIGRTMIN) : std::string());
  // sigabbrev_np returns null for a number it has no abbreviation for; the number itself then
  // serves as the name.
  const char* const name = sigabbrev_np(sig);
  return name ? name : std::to_string(sig);
}

// gtest finds this function through the argument's type when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const SignalCase& c, std::ostream* out)
{
  *out << "SIG" << signal_name(c.signal) << (c.delivery == Delivery::Keyboard ? " by key" : "") << " with "
       << state_name(c.state);
}

class DyingBySignal : public ::testing::TestWithParam<SignalCase> { };

TEST_P(DyingBySignal, GivesTheTerminalBackAndEndsByThatSignal)
{
  const SignalCase& c = GetParam();
  ProgramSession session(example_items(), without_core_dumps);
  PtyTerminal& term = session.term();
  ASSERT_TRUE(enter_state(session, c.state));
  // Without this check, a program that had never switched screens would pass the restoration
  // checks below.
  ASSERT_TRUE(term.alt_screen());

  if (c.delivery == Delivery::Kill) {
    ASSERT_TRUE(term.signal(c.signal));
  } else {
    term.ctrl(c.signal == SIGINT ? 'c' : '\\');
  }
  // The fields are: exited normally, exit code, signal. The program must really die of the signal,
  // so one that caught it and then called exit would fail here, whatever code it chose.
  EXPECT_EQ(term.wait_exit(), (ExitStatus { false, 0, c.signal })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
  EXPECT_FALSE(term.contains("News Headlines")) << "the shell's screen must be back";
}

// Builds 34 cases: six killed and two typed signals in each of the two states make 16, and 18 more
// signals are sent with the dialog open. A combination of signal, state and delivery may occur
// only once, because the test name is made from these three and must be unique.
std::vector<SignalCase> signal_cases()
{
  std::vector<SignalCase> out;
  for (State state : { State::Dialog, State::MessageBox }) {
    for (int sig : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT })
      out.push_back({ sig, state, Delivery::Kill });
    out.push_back({ SIGINT, state, Delivery::Keyboard });
    out.push_back({ SIGQUIT, state, Delivery::Keyboard });
  }
  // Every other signal whose default action ends the process.
  for (int sig : { SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGIO, SIGPWR,
           SIGSTKFLT, SIGBUS, SIGFPE, SIGILL, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX })
    out.push_back({ sig, State::Dialog, Delivery::Kill });
  return out;
}

// Yields names such as TERMWithDialog and INTByKeyWithMessageBox. The text from PrintTo could not
// serve here, as it holds spaces.
INSTANTIATE_TEST_SUITE_P(Signals, DyingBySignal, ::testing::ValuesIn(signal_cases()), [](const auto& case_info) {
  return signal_name(case_info.param.signal) + (case_info.param.delivery == Delivery::Keyboard ? "ByKey" : "") + "With"
      + state_name(case_info.param.state);
});

class HangingUp : public ::testing::TestWithParam<State> { };

// Closing the terminal must end the program at once, without it spinning on
// a dead terminal: it is woken a few times, not in a loop.
TEST_P(HangingUp, EndsTheProgramWithinASecondHavingWokenAFewTimes)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(enter_state(session, GetParam()));
  const pid_t pid = term.pid();
  // A pidfd becomes readable when its process ends, so poll can notice the exit without reaping
  // the child. That keeps the process's entry in /proc for the counters read afterwards.
  const UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  ASSERT_TRUE(exited) << std::strerror(errno);
  const auto before = term.context_switches();
  // Both the limit and the recorded property are differences from this value, so the test cannot
  // go on without it.
  ASSERT_TRUE(before);

  // The clock starts before the hang-up, so the recorded time includes the closing of the
  // terminal.
  const auto start = std::chrono::steady_clock::now();
  term.hangup();
  pollfd ready { exited.get(), POLLIN, 0 };
  const int polled = ::poll(&ready, 1, 1000);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // poll gives 1 when the process has ended, 0 when the 1000 ms run out and -1 on an error.
  ASSERT_EQ(polled, 1) << "the program still runs a second after the hang-up";
  // Not reaped yet, so the exited process's counters can still be read.
  const auto after = read_context_switches(pid);
  RecordProperty("hangup_to_exit_ms", std::to_string(took.count()));
  if (after) {
    RecordProperty("wakeups_after_hangup", std::to_string(*after - *before));
    // The counter only grows, so the subtraction cannot wrap. Ten leaves room for the wake-ups of
    // an orderly end, while a loop on the dead terminal would soon pass it.
    EXPECT_LE(*after - *before, 10u) << "woken " << *after - *before << " times after the hang-up";
  } else {
    RecordProperty("wakeups_after_hangup", "not measurable: the process's counters were gone");
  }
  const auto status = term.wait_exit();
  ASSERT_TRUE(status);
  // Either ending will do: death by SIGHUP, or a normal exit with code 0.
  EXPECT_TRUE(*status == (ExitStatus { false, 0, SIGHUP }) || *status == (ExitStatus { true, 0, 0 })) << *status;
}

INSTANTIATE_TEST_SUITE_P(States, HangingUp, ::testing::Values(State::Dialog, State::MessageBox),
    [](const auto& case_info) { return std::string(state_name(case_info.param)); });

TEST(Suspending, CtrlZGivesAUsableShellAndFgRepaintsEverything)
{
  const std::string items = example_items();
  const std::vector<std::string> texts = list_texts(items);
  // Ctrl-Z and fg need a shell with job control. The terminal's child is therefore the shell and
  // the program is its job, so wait_exit at the end reports on the shell.
  ProgramSession session(items, run_interactive_shell);
  PtyTerminal& term = session.term();
  auto at_prompt = [&] { return at_shell_prompt(term); };
  ASSERT_TRUE(term.wait_for(at_prompt)) << term.screen_dump();

  term.send(std::string(TAVRINE_BINARY) + "\r");
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();
  // Every row is kept as it was before the suspension, to be compared one by one after fg.
  std::vector<std::string> before;
  for (int row = 0; row < term.rows(); ++row)
    before.push_back(term.row_text(row));

  term.ctrl('z');
  // All three are needed: the alternate screen has been left, the shell has announced the stopped
  // job, and it is ready for a command.
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen() && term.contains("Stopped") && at_prompt(); }))
      << term.screen_dump();
  EXPECT_TRUE(screen_modes_restored(term));
  term.send("echo hi\r");
  ASSERT_TRUE(term.wait_for([&] {
    // The typed command also contains "hi", so a row holding exactly that, right above the prompt,
    // is what proves the shell ran it. The test for row > 0 keeps row - 1 on the screen.
    return term.cursor().row > 0 && term.row_text(term.cursor().row - 1) == "hi" && at_prompt();
  })) << term.screen_dump();

  // Taken before fg is typed, so the output collected from here includes the whole repaint.
  const std::size_t mark = term.mark();
  term.send("fg\r");
  // The dialog's bottom edge is expected on the screen's last row, which is what before.back()
  // holds; settling then waits for the rest.
  ASSERT_TRUE(term.wait_for([&] { return term.alt_screen() && term.row_text(kDialogBottom) == before.back(); }))
      << term.screen_dump();
  ASSERT_TRUE(session.settle());
  for (int row = 0; row < term.rows(); ++row)
    EXPECT_EQ(term.row_text(row), before[static_cast<std::size_t>(row)]) << "row " << row;
  // Equal text is not enough. The shell had the terminal in between, so the program must also turn
  // on its mouse reporting, hide the cursor and have its title in place.
  EXPECT_EQ(term.mouse_reporting(), MouseReporting::Click);
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_EQ(term.title(), "Tavrine");
  // Everything drawn again, not only what changed: the shell's output may
  // have overwritten any of it.
  const std::string repaint = term.raw_output_since(mark);
  EXPECT_NE(repaint.find("News Headlines"), std::string::npos) << printable(repaint);
  // Searches the repaint for the start of each visible headline, at most 20 characters, cut at a
  // double space or at the keyword. A search that finds nothing gives npos, the largest value,
  // which never wins the minimum: with the keyword at 12 and no double space, 12 characters are
  // looked for.
  for (int i = 0; i < kListRows; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    // The keyword is drawn in its own colour, so look for what comes before.
    const std::string words = text.substr(0, std::min({ text.find("  "), text.find(kKeyword), std::size_t { 20 } }));
    EXPECT_NE(repaint.find(words), std::string::npos) << words;
  }

  // Nothing was selected before Ctrl-Z, so this Down selects the first item, and the box must
  // report index 0.
  ASSERT_TRUE(session.press(TermKey::Down));
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("Index of selected item: 0")) << term.screen_dump();
  // Enter closes the box and Escape the dialog, so that F3 is pressed in the main window.
  ASSERT_TRUE(session.press(TermKey::Enter));
  ASSERT_TRUE(session.press(TermKey::Escape));
  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen() && at_prompt(); })) << term.screen_dump();
  EXPECT_TRUE(screen_modes_restored(term));
  // This must be the first command after the program ends, as any other would replace $?. The
  // echoed command line reads status=$?, so only the shell's answer can match status=0.
  term.send("echo status=$?\r");
  EXPECT_TRUE(term.wait_for_text("status=0")) << term.screen_dump();
  term.send("exit\r");
  EXPECT_TRUE(term.wait_exit()) << term.screen_dump();
}

// Resizes to almost nothing and back, one by one and in a storm, first with
// the dialog open and then with a message box over it.
TEST(Resizing, TinySizesAndStormsLeaveTheProgramUsable)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(enter_state(session, State::Dialog));
  ASSERT_TRUE(session.press(TermKey::Down));

  // Goes through five sizes, settling after each, and then thirty in a row without waiting. An
  // ASSERT that fails in here leaves only the lambda, not the test around it.
  auto shrink_and_grow = [&](const char* what) {
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 10, 3 }, { 20, 5 }, { 1, 1 }, { 80, 24 } };
    for (const auto& [cols, rows] : sizes) {
      SCOPED_TRACE(std::string(what) + " at " + std::to_string(cols) + "x" + std::to_string(rows));
      term.resize(cols, rows);
      EXPECT_TRUE(session.settle());
      ASSERT_FALSE(term.exit_status()) << *term.exit_status();
    }
    // Widths run from 1 to 120 and heights from 1 to 40: i = 0 gives 1x1, i = 1 gives 38x14 and i
    // = 4 gives 29x13.
    for (int i = 0; i < 30; ++i)
      term.resize(1 + (i * 37) % 120, 1 + (i * 13) % 40);
    // The checks that follow use fixed positions for 80x24, so the storm has to end at that size.
    term.resize(80, 24);
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(kDialogBottom).starts_with("╚"); })) << term.screen_dump();
    ASSERT_TRUE(session.settle());
    ASSERT_FALSE(term.exit_status()) << *term.exit_status();
    EXPECT_TRUE(dialog_frame_intact(term)) << what;
  };

  shrink_and_grow("dialog");
  // The item selected before the resizing must still be selected.
  EXPECT_TRUE(list_row_shows(term, kListTop, list_texts(example_items())[0], Selection::Selected));
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("Index of selected item: 0")) << term.screen_dump();
  ASSERT_TRUE(session.settle());

  shrink_and_grow("message box");
  EXPECT_TRUE(message_box_shows(term, "Index of selected item: 0", "Item Selected", { "OK" }));
  ASSERT_TRUE(session.press(TermKey::Escape));
  EXPECT_FALSE(term.contains("Index of selected item")) << term.screen_dump();
  // Moving from item 0 to item 1 shows that the selection outlived both the resizing and the box.
  ASSERT_TRUE(session.press(TermKey::Down));
  term.key(TermKey::Enter);
  EXPECT_TRUE(term.wait_for_text("Index of selected item: 1")) << term.screen_dump();
}

using tav::e2e::k_sanitized;

// The test also compares name to decide what to skip, so renaming a descriptor case means changing
// those conditions too.
struct RefusalCase {
  const char* name;
  // This is a plain function pointer, so the lambdas in the table must not capture anything.
  void (*adjust)(Options&);
  // A word the one line must hold to say why.
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
  *out << c.name;
}

class Refusing : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(Refusing, SaysWhyOnOneLineAndLeavesTheTerminalAlone)
{
  const RefusalCase& c = GetParam();
  // A program linked dynamically cannot be loaded without a free
  // descriptor, and the loader says so, not the program.
  if (std::string_view(c.name) == "NoDescriptorLeft" && !TAVRINE_STATIC)
    GTEST_SKIP() << "tavrine is linked dynamically (TAVRINE_STATIC off)";
  if (std::string_view(c.name).ends_with("DescriptorLeft") && k_sanitized)
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
  // Filled in by the lambda, because the working directory is known only from the options the
  // session hands over. Sending the message to a file keeps it apart from terminal output, which
  // must stay empty.
  std::filesystem::path stderr_file;
  ProgramSession session(example_items(), [&](Options& options) {
    c.adjust(options);
    options.stderr_path = stderr_file = options.working_directory / "stderr.txt";
  });
  PtyTerminal& term = session.term();
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 1, 0 })) << term.screen_dump();
  EXPECT_EQ(term.raw_output(), "") << "written to the terminal: " << printable(term.raw_output());

  const std::string said = read_file(stderr_file);
  EXPECT_TRUE(said.starts_with("tavrine: ")) << said;
  EXPECT_TRUE(said.ends_with("\n")) << said;
  // The limit stops a very long TERM, 5000 bytes in one case, from being repeated in full.
  EXPECT_LE(said.size(), 240u) << said;
  // Together with the check that the text ends in a newline, a count of one means exactly one
  // line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(c.reason), std::string::npos) << said;
  // What the environment holds is shown, never sent to the terminal as it is.
  EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char ch) {
    // Accepts 0x20 to 0x7E and the newline. The casts matter where char is signed, since bytes
    // from 0x80 up would compare as negative.
    return ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F);
  })) << printable(said);
}

// The case with escapes expects control and high bytes spelt as \x and two hex digits. The
// backslash itself becomes \x5c, so a real one cannot be taken for the start of such a spelling.
INSTANTIATE_TEST_SUITE_P(Environments, Refusing,
    ::testing::Values(RefusalCase { "TermUnset", [](Options& o) { o.unset_env("TERM"); }, "TERM is not set" },
        RefusalCase { "TermEmpty", [](Options& o) { o.set_env("TERM", ""); }, "TERM is empty" },
        RefusalCase {
            "TermUnknown", [](Options& o) { o.set_env("TERM", "no-such-terminal-42"); }, "no-such-terminal-42" },
        RefusalCase { "TermDumb", [](Options& o) { o.set_env("TERM", "dumb"); }, "dumb" },
        RefusalCase { "TermWithEscapes", [](Options& o) { o.set_env("TERM", "x\x1b]2;owned\x07\x1b[2J\x9b\\y"); },
            "'x\\x1b]2;owned\\x07\\x1b[2J\\x9b\\x5cy'" },
        RefusalCase {
            "TermVeryLong", [](Options& o) { o.set_env("TERM", std::string(5000, 'v')); }, "5000 bytes long" },
        RefusalCase { "StdinDevNull", [](Options& o) { o.stdin_source = StdinSource::DevNull; }, "standard input" },
        // At the limit of open descriptors terminfo cannot be read: that is
        // the cause, not an unknown terminal type.
        RefusalCase { "NoDescriptorLeft",
            [](Options& o) {
              // A limit of 3 allows descriptors 0, 1 and 2 and no other.
              o.argv = { "/bin/sh", "-c", "ulimit -n 3; exec \"$0\"", TAVRINE_BINARY };
            },
            "too many open files" },
        RefusalCase { "OneDescriptorLeft",
            [](Options& o) {
              // A limit of 4 leaves room for one descriptor beyond the standard three. The search
              // is case-sensitive, and this case expects a capital T where the one above does not.
              o.argv = { "/bin/sh", "-c", "ulimit -n 4; exec \"$0\"", TAVRINE_BINARY };
            },
            "Too many open files" }),
    tav::testing::CaseName {});

// The characters libvterm shows for the DEC special graphics set.
bool dec_graphic(char32_t c)
{
  // UTF-32 makes each symbol one element, so find compares whole characters and not bytes of their
  // encodings.
  return std::u32string_view(U"◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·").find(c) != std::u32string_view::npos;
}

TEST(CLocale, FramesFromTheLineDrawingSetAndOneAsciiCellPerByte)
{
  // Letters with accents, box pieces (single and double), controls and the
  // keyword, in code page 850.
  // The line ends at the CR: what follows it is not drawn.
  const std::string headline = "Caf\x82 Z\x81rich \xa4 \xc4\xb3\xda\xc9\xcd\xbb SELL \x1b\x01\x7f\x0b\r\n"
                               " end";
  // This is 30 for the headline above; bytes 30 to 35, from the CR to the end, must leave their
  // cells blank.
  const std::size_t line_end = headline.find('\r');
  ProgramSession session(records({ headline }),
      [](Options& options) { options.set_env("LANG", "C").set_env("LC_ALL", "C").unset_env("LANGUAGE"); });
  PtyTerminal& term = session.term();
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(1).starts_with(" File"); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());
  // Set once the main window has settled, so control_faults judges what is sent from the opening
  // of the dialog on, not the start-up sequences.
  const std::size_t mark = term.mark();
  term.key(TermKey::F5);
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(kDialogBottom).starts_with("└"); })) << term.screen_dump();
  ASSERT_TRUE(session.settle());

  std::string top = "┌";
  std::string bottom = "└";
  // The 80 columns less the two corners leave 78 pieces of line.
  for (int i = 0; i < 78; ++i) {
    top += "─";
    bottom += "─";
  }
  EXPECT_EQ(term.row_text(kDialogTop), top + "┐") << term.screen_dump();
  EXPECT_EQ(term.row_text(kDialogBottom), bottom + "┘") << term.screen_dump();
  for (int row = kDialogTop + 1; row < kDialogBottom; ++row) {
    EXPECT_EQ(term.cell(0, row).text(), "│") << "row " << row;
    EXPECT_EQ(term.cell(79, row).text(), "│") << "row " << row;
  }
  const auto title = term.find("News Headlines");
  EXPECT_TRUE(title && title->row == kDialogTitleRow) << term.screen_dump();
  EXPECT_TRUE(term.row_text(1).starts_with(" File"));

  const std::size_t keyword = headline.find("SELL");
  // Code page 850 has one byte per character, so byte i belongs in the cell i columns from the
  // list's left edge.
  for (std::size_t i = 0; i < headline.size(); ++i) {
    const CellInfo cell = term.cell(kListLeft + static_cast<int>(i), kListTop);
    const char32_t c = shown_char(cell);
    const auto byte = static_cast<unsigned char>(headline[i]);
    SCOPED_TRACE("byte " + std::to_string(i) + " (" + std::to_string(byte) + ")");
    if (i >= line_end) {
      EXPECT_EQ(c, U' ') << cell;
      EXPECT_EQ(cell.bg, kBlack) << cell;
      continue;
    }
    EXPECT_EQ(cell.chars.size(), 1u) << cell;
    EXPECT_TRUE((c >= 0x21 && c < 0x7F) || c == U' ' || dec_graphic(c)) << cell;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(c, byte) << cell;
    }
    // SELL takes bytes 21 to 24; those four cells are yellow and the rest of the line light gray.
    const bool in_keyword = i >= keyword && i < keyword + 4;
    EXPECT_EQ(cell.fg, in_keyword ? kYellow : kLightGray) << cell;
    EXPECT_EQ(cell.bg, kBlack) << cell;
  }
  // The ASCII fallback keeps a letter's base and a frame piece's shape.
  const std::u32string expected_fallback = U"Cafe Zurich n ─│┌┌─┐";
  // Covers the first 20 cells. Byte 0xC9, a double corner in code page 850, must come out as the
  // same ┌ as the single corner 0xDA.
  std::u32string shown;
  for (std::size_t i = 0; i < expected_fallback.size(); ++i)
    shown += shown_char(term.cell(kListLeft + static_cast<int>(i), kListTop));
  EXPECT_EQ(to_utf8(shown), to_utf8(expected_fallback));
  EXPECT_EQ(shown_char(term.cell(kListLeft + static_cast<int>(headline.size()), kListTop)), U' ');

  const std::string& out = term.raw_output();
  // The frame pieces come from switching the terminal's character set, so even they need no byte
  // of 0x80 or above.
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }), 0)
      << "a C locale terminal gets 7-bit output";
  EXPECT_EQ(control_faults(term.raw_output_since(mark)), std::vector<std::string> {});

  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  term.key(TermKey::Enter);
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
}

class Idle : public ::testing::TestWithParam<State> { };

// Nothing to do must cost nothing: no timer, no polling loop.
TEST_P(Idle, UsesNoCpuAndIsNeverWoken)
{
  ProgramSession session(example_items());
  PtyTerminal& term = session.term();
  ASSERT_TRUE(enter_state(session, GetParam()));
  // The counters are read only after half a second of silence, so that work left over from opening
  // the dialog is not charged to the idle time.
  ASSERT_TRUE(term.wait_idle(500ms));
  const auto ticks = term.cpu_ticks();
  const auto switches = term.context_switches();
  // Two empty optionals compare equal, so without this check unreadable counters would pass the
  // comparisons at the end.
  ASSERT_TRUE(ticks && switches);
  const std::size_t mark = term.mark();

  // Asks for three quiet seconds within three and a half, so output after the first half second
  // leaves too little time for them.
  EXPECT_TRUE(term.wait_idle(3000ms, 3500ms))
      << "the program wrote while idle: " << printable(term.raw_output_since(mark));
  EXPECT_EQ(term.cpu_ticks(), ticks);
  // The comparison is exact: a single wake-up during the wait fails the test.
  EXPECT_EQ(term.context_switches(), switches);
}

INSTANTIATE_TEST_SUITE_P(States, Idle, ::testing::Values(State::Dialog, State::MessageBox),
    [](const auto& case_info) { return std::string(state_name(case_info.param)); });

}
}
