// SPDX-License-Identifier: MIT
// Proves the end-to-end harness against ordinary commands (sh, cat, stty), so
// that a failing end-to-end test of the program points at the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/e2e/pty_terminal.h"

namespace tav::e2e {
namespace {

using namespace std::chrono_literals;

// Small commands with predictable behaviour run on a PtyTerminal, and what it reports about
// screen, modes, input, signals and process counters is compared with what those commands must
// have caused. An Options value describes the child: this function fills in a plain argument list,
// while shell_command wraps a script. Constructing the PtyTerminal starts the child, and
// destroying it ends the child. Many scripts print a marker for the test to wait for, stop at a
// read or head until the test types something, and finish with exec cat so that the child stays
// alive while the screen is examined.
Options command(std::vector<std::string> argv)
{
  Options options;
  options.argv = std::move(argv);
  return options;
}

// The scheduler state letter from /proc/PID/stat ('S' while blocked in read).
char process_state(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The process name stands in parentheses and may itself contain spaces or a closing parenthesis,
  // so the last one marks its end. In "12 (cat) S 1" that is index 7, and the state letter is at
  // 9.
  const auto close = stat.rfind(')');
  // A process that is gone leaves the text empty, and the result is then '?', which matches no
  // state being waited for.
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// sgr is the parameter text between ESC [ and m; the other fields are what a cell written after it
// must report.
struct ColourCase {
  const char* sgr;
  Colour fg;
  Colour bg;
  bool bold;
  bool reverse;
};

TEST(PtyTerminalScreen, CellsReportColoursAndAttributesAsSet)
{
  // SGR 90 to 97 are the bright foregrounds with indexes 8 to 15, so 94 is index 12. Reverse video
  // is expected as a flag alone: with 7;32 the foreground stays index 2 and is not exchanged with
  // the background.
  const ColourCase cases[] = {
    { "31", Colour::indexed(1), Colour::terminal_default(), false, false },
    { "94;41", Colour::indexed(12), Colour::indexed(1), false, false },
    { "1;38;5;200", Colour::indexed(200), Colour::terminal_default(), true, false },
    { "48;2;1;2;3", Colour::terminal_default(), Colour::rgb(1, 2, 3), false, false },
    { "38;2;250;128;0;48;5;17", Colour::rgb(250, 128, 0), Colour::indexed(17), false, false },
    { "7;32", Colour::indexed(2), Colour::terminal_default(), false, true },
    { "0", Colour::terminal_default(), Colour::terminal_default(), false, false },
  };
  std::string script;
  // Prints one line per case: caseN in its colours, a reset, then "after" in the defaults. The
  // doubled backslashes leave \033 for the shell's printf to interpret.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    script += "printf '\\033[" + std::string(cases[i].sgr) + "mcase" + std::to_string(i) + "\\033[0m after\\n'; ";
  script += "exec cat";
  PtyTerminal term(shell_command(script));
  // Output arrives in order, so once the last case is on the screen the earlier ones are too.
  ASSERT_TRUE(term.wait_for_text("case" + std::to_string(std::size(cases) - 1))) << term.screen_dump();

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ColourCase& c = cases[i];
    SCOPED_TRACE(std::string("SGR ") + c.sgr);
    const auto at = term.find("case" + std::to_string(i));
    ASSERT_TRUE(at) << term.screen_dump();
    const CellInfo cell = term.cell(at->col, at->row);
    EXPECT_EQ(cell.text(), "c");
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.bold, c.bold);
    EXPECT_EQ(cell.reverse, c.reverse);
    // "caseN" takes five columns and a space follows, so "after" begins six columns on. A
    // two-digit case number would shift it.
    const CellInfo after = term.cell(at->col + 6, at->row);
    EXPECT_EQ(after.text(), "a");
    EXPECT_EQ(after.fg, Colour::terminal_default()) << after;
    EXPECT_EQ(after.bg, Colour::terminal_default()) << after;
    EXPECT_FALSE(after.bold || after.reverse) << after;
  }
}

TEST(PtyTerminalScreen, RowsShowWideAndCombiningCharactersAsRead)
{
  // The octal bytes \314\201 are the UTF-8 form of U+0301, a combining accent that shares a cell
  // with the e before it.
  PtyTerminal term(shell_command("printf '日本x\\ne\\314\\201!   \\n  \\033[1mlast\\033[0m\\n'; exec cat"));
  ASSERT_TRUE(term.wait_for_text("last")) << term.screen_dump();

  EXPECT_EQ(term.row_text(0), "日本x");
  EXPECT_EQ(term.row_chars(1), U"e\u0301!");
  // The accented e and the exclamation mark take one cell each, which leaves 78 of the 80 as
  // blanks.
  EXPECT_EQ(term.row_text(1, Trailing::Keep), "e\u0301!" + std::string(78, ' '));
  // Each wide character fills two columns but counts once: 4 columns for the two, 1 for x and 75
  // blanks make 80.
  EXPECT_EQ(term.row_chars(0, Trailing::Keep).size(), 2u + 1u + 75u);

  const CellInfo wide = term.cell(2, 0);
  EXPECT_EQ(wide.chars, U"本");
  EXPECT_EQ(wide.width, 2);
  EXPECT_TRUE(term.cell(3, 0).continuation);
  EXPECT_EQ(term.cell(0, 1).chars, U"e\u0301");
  // A cell never written to has no characters, although row_chars shows it as a space when
  // trailing blanks are kept.
  EXPECT_TRUE(term.cell(79, 0).chars.empty());

  // The result is a screen column and not an index into the text: two wide characters put x at
  // column 4.
  EXPECT_EQ(term.find("x"), (Position { 4, 0 }));
  EXPECT_EQ(term.find("last"), (Position { 2, 2 }));
  EXPECT_TRUE(term.cell(2, 2).bold);
  // x ends the first row and e starts the second, so a match here would mean that the search runs
  // across rows.
  EXPECT_FALSE(term.contains("xe"));
  EXPECT_FALSE(term.contains("absent"));
  // Rows end at 23 and columns at 79; asking for the next one throws.
  EXPECT_THROW(term.row_text(24), std::out_of_range);
  EXPECT_THROW(term.cell(80, 0), std::out_of_range);

  const std::string dump = term.screen_dump();
  EXPECT_NE(dump.find("  2 |  last "), std::string::npos) << dump;
  EXPECT_NE(dump.find("80x24"), std::string::npos) << dump;
}

// libvterm 0.1.4 wraps the character after a REP that ends one column short
// of the right margin; the screen must show it in the last column, as xterm
// does, and still wrap after a REP that fills the line.
TEST(PtyTerminalScreen, RepeatedCharactersEndWhereXtermEndsThem)
{
  // ESC [ n b repeats the last character n times. On the first row m, q and 77 repeats fill 79
  // columns, so Z belongs in the last one. On the third row a, b and 78 repeats fill all 80, so Y
  // wraps. The bottom row repeats the first case in the line-drawing set, where m, q and j are └,
  // ─ and ┘, with autowrap off for the corner.
  PtyTerminal term(shell_command("stty raw -echo; printf 'mq\\033[77bZ\\033[3;1Hab\\033[78bY\\033[6;1Hcd\\033[3bX'; "
                                 "printf '\\033[24;1H\\033(0mq\\033[77b\\033[?7lj\\033[?7h\\033(B'; exec cat"));
  // The corner is the last thing printed, so everything before it has been handled once it shows.
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(23).ends_with("┘"); })) << term.screen_dump();

  EXPECT_EQ(term.row_text(0), "m" + std::string(78, 'q') + "Z") << term.screen_dump();
  EXPECT_EQ(term.row_text(1), "");
  EXPECT_EQ(term.row_text(2), "a" + std::string(79, 'b'));
  EXPECT_EQ(term.row_text(3), "Y");
  // One d and three repeats make four, with X directly after them.
  EXPECT_EQ(term.row_text(5), "cddddX");
  std::string bottom = "└";
  for (int i = 0; i < 78; ++i)
    bottom += "─";
  EXPECT_EQ(term.row_text(23), bottom + "┘") << term.screen_dump();
}

TEST(PtyTerminalIo, TypedBytesReachTheProgramAndItsOutputIsRecorded)
{
  PtyTerminal term(command({ "cat" }));
  const std::size_t before = term.mark();
  // There is no need to wait for cat to start, as the line discipline keeps the line until it is
  // read.
  term.send("hello\r");
  // Row 0 is the echo and row 1 is cat's copy, so only the second shows that the program received
  // the line.
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(1) == "hello"; })) << term.screen_dump();
  // The line discipline echoes the line and maps CR to NL; cat repeats it.
  EXPECT_EQ(term.raw_output_since(before), "hello\r\nhello\r\n");

  const std::size_t second = term.mark();
  term.send("héllo ✓\r");
  ASSERT_TRUE(term.wait_for([&] { return term.row_text(3) == "héllo ✓"; })) << term.screen_dump();
  EXPECT_EQ(term.raw_output_since(second), "héllo ✓\r\nhéllo ✓\r\n");
  EXPECT_EQ(term.raw_output(), "hello\r\nhello\r\nhéllo ✓\r\nhéllo ✓\r\n");
  // Two typed lines and their two copies have moved the cursor down four rows, to column 0.
  EXPECT_EQ(term.cursor(), (Position { 0, 4 }));
}

TEST(PtyTerminalIo, AnswersTerminalQueriesLikeATerminal)
{
  // The program reads the replies to a cursor position report and a device
  // attributes query in raw mode, then shows them in caret notation.
  PtyTerminal term(shell_command("stty raw -echo; printf '\\033[3;5H\\033[6n\\033[c'; "
                                 "r=$(dd bs=1 count=13 2>/dev/null); stty sane; "
                                 "printf '\\nreply=%s\\n' \"$(printf %s \"$r\" | cat -v)\"; exec cat"));
  // dd waits for exactly 13 bytes: six for the cursor report ESC [ 3 ; 5 R and seven for ESC [ ? 1
  // ; 2 c. With a shorter answer it would go on waiting and no reply line would appear.
  ASSERT_TRUE(term.wait_for_text("reply=")) << term.screen_dump();
  EXPECT_TRUE(term.contains("reply=^[[3;5R^[[?1;2c")) << term.screen_dump();
}

TEST(PtyTerminalIo, LargeOutputArrivesWhole)
{
  PtyTerminal term(shell_command("head -c 300000 /dev/zero | tr '\\0' x; printf '\\nend of output'"));
  // The output is far more than a pty holds at once, so the child can finish only if it goes on
  // being read during this wait.
  const auto status = term.wait_exit();
  ASSERT_TRUE(status) << term.screen_dump();
  EXPECT_EQ(*status, (ExitStatus { true, 0, 0 }));
  // "end of output" contains no x, so the count is exactly what the first command wrote.
  EXPECT_EQ(std::count(term.raw_output().begin(), term.raw_output().end(), 'x'), 300000);
  EXPECT_TRUE(term.contains("end of output")) << term.screen_dump();
}

TEST(PtyTerminalIo, LargeInputIsDeliveredDespiteBackpressure)
{
  // Raw mode is essential: the input holds no newline, and a line discipline working by lines
  // would not pass it on.
  PtyTerminal term(shell_command("stty raw -echo; echo ready; head -c 100000 | wc -c; exec cat"));
  ASSERT_TRUE(term.wait_for_text("ready")) << term.screen_dump();
  // More than the pty takes in one go, so the rest must be sent as the reader makes room; wc then
  // confirms the total.
  term.send(std::string(100000, 'a'));
  EXPECT_TRUE(term.wait_for_text("100000")) << term.screen_dump();
}

TEST(PtyTerminalIo, CursorKeysFollowTheModeTheProgramSet)
{
  // head ends after three bytes, the length of ESC [ A, so the first Up is also what lets the
  // script go on to change the modes.
  PtyTerminal term(shell_command("stty raw -echo; printf 'ready\\r\\n'; head -c 3 | cat -v; "
                                 "printf '\\033[?1h\\033=\\r\\n'; exec cat -v"));
  ASSERT_TRUE(term.wait_for_text("ready")) << term.screen_dump();
  EXPECT_FALSE(term.keypad_mode().application_cursor_keys);
  term.key(TermKey::Up);
  ASSERT_TRUE(term.wait_for_text("^[[A")) << term.screen_dump();

  // The next keys are encoded by the mode the terminal has seen, so pressing them before this
  // point could still give the old form.
  ASSERT_TRUE(term.wait_for([&] { return term.keypad_mode().application_cursor_keys; })) << term.screen_dump();
  EXPECT_TRUE(term.keypad_mode().application_keypad);
  term.key(TermKey::Up);
  term.key(TermKey::F3);
  term.key(TermKey::F10);
  term.key(TermKey::Home, Mod::Shift);
  term.alt("x");
  term.ctrl('a');
  term.key(TermKey::Enter);
  // Up changes from ESC [ A to ESC O A. Home with Shift keeps the bracket form even now, because
  // the modifier needs a parameter: 1;2, where 2 stands for Shift.
  EXPECT_TRUE(term.wait_for_text("^[OA^[OR^[[21~^[[1;2H^[x^A^M")) << term.screen_dump();
}

TEST(PtyTerminalIo, MouseEventsAreSentOnlyWhenReportingIsOn)
{
  // head holds the script until the x arrives, so the first click and wheel turn surely come while
  // reporting is off.
  Options options = shell_command("stty raw -echo; printf 'off\\r\\n'; head -c 1 >/dev/null; "
                                  "printf '\\033[?1006;1002h'; exec cat -v");
  // The expected text is 84 characters long and would be broken over two rows on an 80-column
  // screen, where a search within a row could not find it.
  options.cols = 132;
  PtyTerminal term(std::move(options));
  ASSERT_TRUE(term.wait_for_text("off")) << term.screen_dump();
  EXPECT_FALSE(term.click(1, 1));
  EXPECT_FALSE(term.wheel_up(1, 1));
  term.send("x");

  ASSERT_TRUE(term.wait_for([&] { return term.mouse_reporting() == MouseReporting::Drag && term.sgr_mouse(); }))
      << term.screen_dump();
  const std::size_t before = term.mark();
  EXPECT_TRUE(term.click(4, 2));
  EXPECT_TRUE(term.wheel_down(0, 0));
  EXPECT_TRUE(term.drag({ 1, 1 }, { 3, 1 }));
  EXPECT_TRUE(term.click(0, 0, TermMouseButton::Right, Mod::Ctrl));
  EXPECT_FALSE(term.move(5, 5)) << "plain motion needs mode 1003";
  // Reports count from one, so cell 4,2 is sent as 5;3, with M for a press and m for a release.
  // Wheel down is button 65, a drag adds 32 for motion, and the right button, 2, with Ctrl, 16,
  // gives 18.
  const std::string expected = "^[[<0;5;3M^[[<0;5;3m^[[<65;1;1M^[[<0;2;2M^[[<32;4;2M^[[<0;4;2m^[[<18;1;1M^[[<18;1;1m";
  ASSERT_TRUE(term.wait_for_text(expected)) << term.screen_dump();

  // The harness sent nothing that cat did not show.
  EXPECT_EQ(term.raw_output_since(before), expected);
}

TEST(PtyTerminalModes, TracksWhatTheProgramTurnsOnAndOff)
{
  // The read between the two groups of sequences holds the modes on until the test presses Enter.
  PtyTerminal term(shell_command("stty -echo; printf 'main text'; "
                                 "printf '\\033[?25l\\033[?1049h\\033]2;hello title\\007\\033[?1000h\\033[?1006h"
                                 "\\033[?2004h\\a\\033[Hon alt\\n'; read x; "
                                 "printf '\\033[?25h\\033[?1049l\\033[?1000l\\033[?1006l\\033[?2004l\\n'; exec cat"));
  ASSERT_TRUE(term.wait_for_text("on alt")) << term.screen_dump();
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_TRUE(term.alt_screen());
  // Text on the main screen must be out of sight while the alternate screen is up, and it has to
  // come back later.
  EXPECT_FALSE(term.contains("main text"));
  EXPECT_EQ(term.title(), "hello title");
  EXPECT_EQ(term.mouse_reporting(), MouseReporting::Click);
  EXPECT_TRUE(term.sgr_mouse());
  EXPECT_TRUE(term.bracketed_paste());
  // Only \a counts as a bell; the \007 that ends the title sequence must not.
  EXPECT_EQ(term.bell_count(), 1);

  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for([&] { return !term.alt_screen(); })) << term.screen_dump();
  EXPECT_TRUE(term.wait_for_text("main text")) << term.screen_dump();
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.mouse_reporting(), MouseReporting::Off);
  EXPECT_FALSE(term.sgr_mouse());
  EXPECT_FALSE(term.bracketed_paste());
  // The script never sets the title back, and leaving the alternate screen must not clear it.
  EXPECT_EQ(term.title(), "hello title");
}

// tput emits what ncurses would, from the terminfo entry of the default TERM.
TEST(PtyTerminalModes, TerminfoSequencesOfTheDefaultTermAreUnderstood)
{
  PtyTerminal term(shell_command("stty -echo; tput smcup; tput smkx; tput civis; printf ready; read x; "
                                 "tput rmkx; tput cnorm; tput rmcup; printf done; exec cat"));
  ASSERT_TRUE(term.wait_for_text("ready")) << term.screen_dump();
  EXPECT_TRUE(term.alt_screen());
  EXPECT_FALSE(term.cursor_visible());
  // smkx alone accounts for both modes in this terminal's entry, so they are checked together here
  // and again after rmkx.
  EXPECT_TRUE(term.keypad_mode().application_cursor_keys);
  EXPECT_TRUE(term.keypad_mode().application_keypad);

  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("done")) << term.screen_dump();
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_FALSE(term.keypad_mode().application_cursor_keys);
  EXPECT_FALSE(term.keypad_mode().application_keypad);
}

TEST(PtyTerminalModes, PasteIsBracketedOnlyWhenAskedFor)
{
  // head takes the first five bytes only. Were the first paste bracketed, those would be part of
  // its opening marker and "hello" would not appear whole.
  PtyTerminal term(shell_command("stty raw -echo; printf 'plain\\r\\n'; head -c 5 | cat -v; "
                                 "printf '\\033[?2004h\\r\\n'; exec cat -v"));
  ASSERT_TRUE(term.wait_for_text("plain")) << term.screen_dump();
  term.paste("hello");
  ASSERT_TRUE(term.wait_for_text("hello")) << term.screen_dump();
  // How a paste is sent depends on the mode seen so far, so the second one waits for the change.
  ASSERT_TRUE(term.wait_for([&] { return term.bracketed_paste(); })) << term.screen_dump();
  term.paste("again");
  EXPECT_TRUE(term.wait_for_text("^[[200~again^[[201~")) << term.screen_dump();
}

TEST(PtyTerminalModes, TitleSplitAcrossReadsIsWhole)
{
  PtyTerminal term(
      shell_command("stty -echo; printf '\\033]2;first half, '; read x; printf 'second half\\007done\\n'; exec cat"));
  // Half a title shows nowhere on the screen, so the wait looks at the raw output. The script
  // stays at its read until Enter, which guarantees that the two halves arrive separately.
  ASSERT_TRUE(term.wait_for([&] { return term.raw_output().find("first half") != std::string::npos; }));
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("done")) << term.screen_dump();
  EXPECT_EQ(term.title(), "first half, second half");
}

TEST(PtyTerminalControl, LineSettingsAreWhatTheProgramLeft)
{
  // The reads stop the script once before and once after stty, so each set of settings is examined
  // while it is in force.
  PtyTerminal term(shell_command("echo ready; read x; stty raw -echo; echo changed; read y"));
  ASSERT_TRUE(term.wait_for_text("ready")) << term.screen_dump();
  auto settings = term.line_settings();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->c_lflag & ICANON);
  EXPECT_TRUE(settings->c_lflag & ECHO);
  term.key(TermKey::Enter);
  ASSERT_TRUE(term.wait_for_text("changed")) << term.screen_dump();
  settings = term.line_settings();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->c_lflag & ICANON);
  EXPECT_FALSE(settings->c_lflag & ECHO);

  // Still readable once the program has gone and nothing holds the slave.
  // In raw mode Enter's CR is not turned into the newline read waits for.
  term.send("\n");
  ASSERT_TRUE(term.wait_exit());
  settings = term.line_settings();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->c_lflag & ECHO);
  // Once the terminal has hung up there is nothing left to ask, so the result is empty.
  term.hangup();
  EXPECT_FALSE(term.line_settings());
}

TEST(PtyTerminalControl, ResizeReachesTheProgramAsSigwinch)
{
  // The shell runs a trap between commands, so the short sleep limits how long a resize waits to
  // be reported.
  Options options = shell_command("trap 'echo winch; stty size; echo cols=$(tput cols)' WINCH; stty size; "
                                  "echo ready; while :; do sleep 0.05; done");
  options.cols = 70;
  options.rows = 20;
  PtyTerminal term(std::move(options));
  ASSERT_TRUE(term.wait_for_text("ready")) << term.screen_dump();
  // stty prints rows before columns, so 70 columns by 20 rows reads "20 70".
  EXPECT_TRUE(term.contains("20 70")) << term.screen_dump();
  EXPECT_EQ(term.cols(), 70);
  EXPECT_EQ(term.rows(), 20);

  term.resize(100, 30);
  EXPECT_EQ(term.cols(), 100);
  EXPECT_EQ(term.rows(), 30);
  ASSERT_TRUE(term.wait_for_text("30 100")) << term.screen_dump();
  EXPECT_TRUE(term.contains("winch"));
  EXPECT_TRUE(term.wait_for_text("cols=100")) << term.screen_dump();
  // The last cell of the new size, outside the old one, must now be readable.
  EXPECT_NO_THROW(term.cell(99, 29));
}

TEST(PtyTerminalControl, ReportsHowTheProgramEnded)
{
  // In the last two scripts $$ is the shell's own number, so the shell ends by the signal instead
  // of returning a code.
  const struct {
    const char* script;
    ExitStatus expected;
  } cases[] = {
    { "printf 'last words'; exit 0", { true, 0, 0 } },
    { "printf 'last words'; exit 3", { true, 3, 0 } },
    { "printf 'last words'; kill -TERM $$", { false, 0, SIGTERM } },
    { "printf 'last words'; kill -KILL $$", { false, 0, SIGKILL } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    PtyTerminal term(shell_command(c.script));
    const auto status = term.wait_exit();
    ASSERT_TRUE(status) << term.screen_dump();
    EXPECT_EQ(*status, c.expected);
    // The status is kept after the child has been reaped and can be asked for again.
    EXPECT_EQ(term.exit_status(), status);
    // Output written just before exiting is on the screen without waiting.
    EXPECT_TRUE(term.contains("last words")) << term.screen_dump();
    EXPECT_FALSE(term.signal(SIGTERM)) << "a reaped child must not be signalled";
    // The counters go with the process, so they are empty now and not zero.
    EXPECT_FALSE(term.cpu_ticks());
  }
}

TEST(PtyTerminalControl, SignalsAndInterruptsEndTheProgram)
{
  PtyTerminal by_signal(command({ "cat" }));
  EXPECT_TRUE(by_signal.signal(SIGTERM));
  EXPECT_EQ(by_signal.wait_exit(), (ExitStatus { false, 0, SIGTERM }));

  // Ctrl+C reaches the program through the line discipline, which needs the
  // pty to be its controlling terminal with the program in the foreground.
  PtyTerminal by_key(command({ "cat" }));
  by_key.ctrl('c');
  EXPECT_EQ(by_key.wait_exit(), (ExitStatus { false, 0, SIGINT }));
}

TEST(PtyTerminalControl, HangupSendsSighup)
{
  PtyTerminal term(command({ "cat" }));
  term.send("x");
  // The echoed x shows that the terminal works in both directions before it is taken away.
  ASSERT_TRUE(term.wait_for_text("x"));
  term.hangup();
  EXPECT_EQ(term.wait_exit(), (ExitStatus { false, 0, SIGHUP }));
  // Using the terminal after hangup is a mistake of the caller and is reported by an exception,
  // not ignored.
  EXPECT_THROW(term.send("more"), std::logic_error);
  EXPECT_THROW(term.resize(90, 30), std::logic_error);
}

TEST(PtyTerminalControl, WaitExitTimesOutOnARunningProgram)
{
  PtyTerminal term(command({ "cat" }));
  // Running out of time gives an empty result and leaves the child alone, as the two checks after
  // it confirm.
  EXPECT_FALSE(term.wait_exit(200ms));
  EXPECT_FALSE(term.exit_status());
  EXPECT_TRUE(term.cpu_ticks());
}

TEST(PtyTerminalControl, DestructorKillsAndReapsTheChild)
{
  // Declared outside the block, because the number is needed after the terminal has been
  // destroyed.
  pid_t pid = 0;
  {
    PtyTerminal term(command({ "sleep", "100" }));
    pid = term.pid();
    // A pid of 0 would make kill address the test's whole process group, so this is checked first.
    // Signal 0 delivers nothing and only asks whether the process exists.
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0);
  }
  errno = 0;
  // A zombie would still answer with success, so this failure with ESRCH shows that the child was
  // both ended and reaped.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the child is still running or was left a zombie";
}

TEST(PtyTerminalWaiting, WaitIdleWaitsForOutputToStop)
{
  // The ticks come about 50 ms apart, far less than the 750 ms of quiet asked for, so the wait can
  // succeed only after the last of the five.
  PtyTerminal ticking(shell_command("i=0; while [ $i -lt 5 ]; do echo tick $i; sleep 0.05; i=$((i+1)); done; "
                                    "exec cat"));
  EXPECT_TRUE(ticking.wait_idle(750ms));
  EXPECT_TRUE(ticking.contains("tick 4")) << ticking.screen_dump();

  // yes never pauses, so the second argument, the overall limit, has to end the wait.
  PtyTerminal flooding(command({ "yes" }));
  EXPECT_FALSE(flooding.wait_idle(200ms, 1000ms));
  EXPECT_TRUE(flooding.contains("y"));
}

TEST(PtyTerminalWaiting, WaitsGiveUpAtTheirDeadline)
{
  PtyTerminal term(command({ "cat" }));
  EXPECT_FALSE(term.wait_for([] { return false; }, 100ms));
  EXPECT_FALSE(term.wait_for_text("never", 100ms));

  PtyTerminal ended(shell_command("echo gone"));
  ASSERT_TRUE(ended.wait_exit());
  // Nothing more can appear once the program is gone, so this fails at once.
  EXPECT_FALSE(ended.wait_for_text("never", std::chrono::hours(1)));
}

TEST(PtyTerminalProcess, CountersFollowTheChildsActivity)
{
  // A loop of shell built-ins uses processor time without ever sleeping.
  PtyTerminal busy(shell_command("while :; do :; done"));
  const auto start = busy.cpu_ticks();
  ASSERT_TRUE(start);
  // An unreadable counter counts as 0, which cannot reach the target, so the wait times out
  // instead of passing.
  EXPECT_TRUE(busy.wait_for([&] { return busy.cpu_ticks().value_or(0) >= *start + 5; }));

  // Each short sleep makes the shell wait for a child and wake again, which raises the count of
  // context switches.
  PtyTerminal waking(shell_command("while :; do sleep 0.01; done"));
  const auto woken = waking.context_switches();
  ASSERT_TRUE(woken);
  EXPECT_TRUE(waking.wait_for([&] { return waking.context_switches().value_or(0) >= *woken + 5; }));

  // cat blocked in read() must not be scheduled at all while nothing happens.
  PtyTerminal idle(command({ "cat" }));
  // Starting up causes switches of its own, so the baseline is taken only once cat is asleep.
  ASSERT_TRUE(idle.wait_for([&] { return process_state(idle.pid()) == 'S'; }));
  const auto before = idle.context_switches();
  const auto ticks = idle.cpu_ticks();
  ASSERT_TRUE(before && ticks);
  EXPECT_TRUE(idle.wait_idle(300ms));
  EXPECT_EQ(idle.context_switches(), before);
  EXPECT_EQ(idle.cpu_ticks(), ticks);
}

TEST(PtyTerminalProcess, StandardInputIsThePtyOrDevNull)
{
  // The second test is printed for standard output and standard error together; both must stay on
  // the terminal whichever input is chosen.
  const char* script = "if [ -t 0 ]; then echo in=tty; else echo in=other; fi; "
                       "if [ -t 1 ] && [ -t 2 ]; then echo out=tty; fi";
  Options on_pty = shell_command(script);
  PtyTerminal pty_term(on_pty);
  ASSERT_TRUE(pty_term.wait_exit());
  EXPECT_TRUE(pty_term.contains("in=tty")) << pty_term.screen_dump();
  EXPECT_TRUE(pty_term.contains("out=tty")) << pty_term.screen_dump();

  Options on_null = shell_command(script);
  on_null.stdin_source = StdinSource::DevNull;
  PtyTerminal null_term(on_null);
  ASSERT_TRUE(null_term.wait_exit());
  EXPECT_TRUE(null_term.contains("in=other")) << null_term.screen_dump();
  EXPECT_TRUE(null_term.contains("out=tty")) << null_term.screen_dump();
}

// Sets a variable in the test process for the test's duration.
class ScopedEnv {
  public:
  ScopedEnv(const char* name, const char* value)
      : m_name(name)
  {
    // The old value is copied at once, since the setenv below may make the pointer from getenv
    // invalid.
    if (const char* old = std::getenv(name))
      m_old = old;
    ::setenv(name, value, 1);
  }
  // A variable that did not exist before is removed again, not left behind as an empty one.
  ~ScopedEnv()
  {
    if (m_old)
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }
  // A copy would restore the old value a second time, possibly in the middle of another test.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
  std::string m_name;
  // Empty when the variable was not set, which differs from one set to an empty string.
  std::optional<std::string> m_old;
};

TEST(PtyTerminalProcess, StandardErrorCanGoToAFile)
{
  // Declared first and so destroyed last: the directory outlives the child that writes into it.
  const TempDir temp;
  const std::filesystem::path file = temp.path() / "stderr.txt";
  Options options = shell_command("echo to-terminal; echo to-file >&2; if [ -t 2 ]; then echo err=tty; fi");
  options.stderr_path = file;
  PtyTerminal term(std::move(options));
  ASSERT_TRUE(term.wait_exit());
  EXPECT_TRUE(term.contains("to-terminal")) << term.screen_dump();
  EXPECT_FALSE(term.contains("to-file")) << term.screen_dump();
  // This marker goes to standard output, so it would be on the screen if standard error were still
  // a terminal.
  EXPECT_FALSE(term.contains("err=tty")) << term.screen_dump();
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "to-file\n");

  Options unwritable = shell_command("true");
  unwritable.stderr_path = "/nonexistent/directory/stderr.txt";
  // The braces matter: with parentheses the statement would declare a variable named unwritable
  // instead of building a terminal from it.
  EXPECT_THROW(PtyTerminal { unwritable }, std::system_error);
}

TEST(PtyTerminalProcess, EnvironmentAndWorkingDirectory)
{
  // TMUX and LINES are set here so that their absence in the child shows they were removed, while
  // the third variable must pass through unchanged.
  const ScopedEnv tmux("TMUX", "/tmp/tmux-0/default,1,0");
  const ScopedEnv lines("LINES", "99");
  const ScopedEnv inherited("TAV_HARNESS_INHERITED", "kept");
  const TempDir temp;
  const std::filesystem::path& dir = temp.path();

  // ${NAME-unset} gives the word only when the variable does not exist at all; one that is merely
  // empty would print nothing.
  Options options = shell_command("echo \"term=$TERM lang=$LANG lc=$LC_ALL tmux=${TMUX-unset} lines=${LINES-unset}\"; "
                                  "echo \"inherited=$TAV_HARNESS_INHERITED foo=${FOO-unset} home=${HOME-unset}\"; "
                                  "echo \"cwd=$(pwd)\"");
  options.set_env("FOO", "bar").unset_env("HOME");
  options.working_directory = dir;
  PtyTerminal term(std::move(options));
  ASSERT_TRUE(term.wait_exit());
  EXPECT_TRUE(term.contains("term=xterm-256color lang=C.UTF-8 lc=C.UTF-8 tmux=unset lines=unset"))
      << term.screen_dump();
  EXPECT_TRUE(term.contains("inherited=kept foo=bar home=unset")) << term.screen_dump();
  // The temporary directory may be reached through a symbolic link, so the comparison uses the
  // resolved path.
  EXPECT_TRUE(term.contains("cwd=" + std::filesystem::canonical(dir).string())) << term.screen_dump();
}

TEST(PtyTerminalProcess, ProgramsThatCannotStartThrow)
{
  EXPECT_THROW(PtyTerminal(command({ "/nonexistent/program" })), std::system_error);
  EXPECT_THROW(PtyTerminal(command({ "no-such-program-on-path" })), std::system_error);
  // This file exists but is not executable, so the failure comes from starting it and not from
  // finding it.
  EXPECT_THROW(PtyTerminal(command({ "/etc/passwd" })), std::system_error);
  Options bad_dir = command({ "cat" });
  bad_dir.working_directory = "/nonexistent/directory";
  EXPECT_THROW(PtyTerminal { bad_dir }, std::system_error);
  // With no command at all there is nothing to try, so the exception is one for a bad argument and
  // not a system error.
  EXPECT_THROW(PtyTerminal(Options {}), std::invalid_argument);
}

}
}
