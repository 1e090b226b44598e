// SPDX-License-Identifier: MIT
// The terminal presenter on a pseudo-terminal: each test runs the presenter
// in a child whose standard input and output are the pty's slave, and reads
// what it wrote from the master.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/display/cell/cell_surface.h"
#include "platform/display/terminal/terminal_presenter.h"
#include "tests/support/temp_folder.h"

namespace tav::display::terminal {
namespace {

using Clock = std::chrono::steady_clock;
using cell::CellPresenter;
using cell::CellSurface;
// The longest a pump_until() call keeps trying. It bounds a failure and is not a delay: a
// condition that holds sooner ends the wait at once.
constexpr auto k_deadline = std::chrono::seconds(10);

// Whether the child makes the pty its controlling terminal. That decides whether the kernel sends
// it terminal signals such as SIGWINCH and SIGHUP, or whether it must notice a hang-up on its
// input.
enum class Controlling { Yes, No };

void say(int fd, std::string const& text)
{
  [[maybe_unused]] auto const written = write(fd, text.data(), text.size());
}

// Turns a batch into one word and a space per event, in order, so that tests can compare text. A
// batch with the key a and then Escape gives "char:a escape "; the character is cut to one byte,
// which is enough for the ASCII keys sent here.
std::string describe(std::vector<TimedEvent> const& events)
{
  std::string text;
  for (auto const& timed : events) {
    if (auto const* key = std::get_if<KeyEvent>(&timed.event)) {
      if (key->key == Key::Char)
        text += std::string("char:") + static_cast<char>(key->ch) + " ";
      else
        text += key->key == Key::Escape ? "escape " : "key ";
    } else if (std::holds_alternative<ResizeEvent>(timed.event)) {
      text += "resize ";
    } else if (std::holds_alternative<HangupEvent>(timed.event)) {
      text += "hangup ";
    } else if (std::holds_alternative<RepaintEvent>(timed.event)) {
      text += "repaint ";
    } else {
      text += "mouse ";
    }
  }
  return text;
}

// A child process on the slave side of a new pty.
class ChildTerminal {
  public:
  // body runs in the child with the report pipe's write end; the child ends
  // when it returns. TERM is unset for a null term.
  ChildTerminal(char const* term, Controlling controlling, std::function<void(int report)> const& body)
  {
    // O_NOCTTY keeps the test process from taking the pty as its own controlling terminal. On an
    // early return below m_pid stays -1, so started() is false, and the destructor closes whatever
    // was opened.
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
      return;
    // Copied because ptsname returns a static buffer, and the child needs the name again after the
    // fork.
    std::string const slave_name = ptsname(m_master);
    winsize size {};
    size.ws_col = 80;
    size.ws_row = 24;
    // Set before the fork, so the child finds 80x24 from the start; the "ready 80x24" reports rely
    // on it.
    ioctl(m_master, TIOCSWINSZ, &size);
    // The parent keeps this slave descriptor for the object's whole life, which lets a test read
    // the modes after the child has ended.
    m_slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (m_slave < 0 || tcgetattr(m_slave, &m_initial_modes) != 0)
      return;
    int report[2];
    if (pipe(report) != 0)
      return;
    // Output still buffered at the fork would be copied into the child and written a second time
    // if the child calls std::exit.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      // Some children die by a signal; with the limit at zero they leave no core file.
      rlimit none { 0, 0 };
      setrlimit(RLIMIT_CORE, &none);
      // The child must not hold a copy of the master: close_master() in the parent hangs up the
      // pty only when no other descriptor for it is open.
      close(m_master);
      close(m_slave);
      close(report[0]);
      // A new session has no controlling terminal, so the open below, made without O_NOCTTY, gives
      // it this one. setsid() therefore has to come before the open.
      if (controlling == Controlling::Yes)
        setsid();
      int const slave = open(slave_name.c_str(), O_RDWR | (controlling == Controlling::Yes ? 0 : O_NOCTTY));
      // Standard error stays as inherited, so messages written there do not end up in output().
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      // If the open itself returned 0 or 1, closing it would close the standard stream just set
      // up.
      if (slave > STDOUT_FILENO)
        close(slave);
      if (term != nullptr)
        setenv("TERM", term, 1);
      else
        unsetenv("TERM");
      body(report[1]);
      // Skips the exit handlers and static destructors inherited from the test process. Locals of
      // body, such as a presenter it still owns, are already destroyed here.
      _exit(0);
    }
    // With the parent's copy closed, the child's is the remaining write end. A failed fork also
    // gets here, with m_pid at -1, and started() reports it.
    close(report[1]);
    m_report = report[0];
  }

  ~ChildTerminal()
  {
    // A child that finish() has reaped must not be signalled, since its pid may belong to another
    // process by now. SIGKILL cannot be caught, so the waitpid after it does not wait on the
    // child's cooperation.
    if (m_pid > 0 && !m_status) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    for (int fd : { m_master, m_slave, m_report }) {
      if (fd >= 0)
        close(fd);
    }
  }

  bool started() const { return m_pid > 0 && m_slave >= 0; }
  pid_t pid() const { return m_pid; }
  int master() const { return m_master; }
  int slave() const { return m_slave; }
  // The modes of the slave as it was made, before the child ran.
  termios const& initial_modes() const { return m_initial_modes; }
  std::string const& output() const { return m_output; }
  std::string const& reports() const { return m_reports; }

  void close_master()
  {
    close(m_master);
    // poll() skips a negative descriptor, so pump() goes on with the reports alone, and the
    // destructor does not close the number twice.
    m_master = -1;
  }

  // Reads the child's output and reports until done() holds or the deadline.
  bool pump_until(std::function<bool()> const& done)
  {
    auto const until = Clock::now() + k_deadline;
    // done() is tested before the clock, so a condition that already holds succeeds without any
    // reading.
    while (!done()) {
      if (Clock::now() >= until)
        return false;
      // The short timeout makes done() run again even when nothing arrives, which finish() needs:
      // the end of a child need not come with output.
      pump(20);
    }
    return true;
  }

  bool wait_report(std::string const& text)
  {
    // Searches everything reported so far, so a text that came earlier matches at once. To wait
    // for something new, a test has to ask for a text not reported before.
    return pump_until([&] { return m_reports.find(text) != std::string::npos; });
  }

  // Pumps until the child has ended; its wait status, or nothing at the
  // deadline.
  std::optional<int> finish()
  {
    // Reading goes on while waiting, because a child blocked on a full pty or pipe would never
    // end. WNOHANG keeps waitpid from blocking that reading.
    pump_until([&] {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
      return m_status.has_value();
    });
    // The last bytes may still sit in the pty or the pipe when the child is reaped; this takes
    // them until a pass reads nothing.
    while (pump(0)) { }
    return m_status;
  }

  private:
  // Whether anything was read.
  bool pump(int timeout)
  {
    pollfd fds[2] { { m_master, POLLIN, 0 }, { m_report, POLLIN, 0 } };
    // A timeout and a poll error both count as nothing read; pump_until() simply tries again.
    if (poll(fds, 2, timeout) <= 0)
      return false;
    bool got = false;
    char bytes[4096];
    // A hang-up without data does not set POLLIN, so it leaves got false and cannot keep the
    // draining loop in finish() going.
    if (m_master >= 0 && (fds[0].revents & POLLIN)) {
      ssize_t const n = read(m_master, bytes, sizeof bytes);
      if (n > 0)
        m_output.append(bytes, static_cast<size_t>(n));
      got |= n > 0;
    }
    if (fds[1].revents & POLLIN) {
      ssize_t const n = read(m_report, bytes, sizeof bytes);
      if (n > 0)
        m_reports.append(bytes, static_cast<size_t>(n));
      got |= n > 0;
    }
    return got;
  }

  int m_master { -1 };
  int m_slave { -1 };
  int m_report { -1 };
  pid_t m_pid { -1 };
  // Empty until finish() has reaped the child; the destructor takes an empty value to mean that
  // the child still has to be killed.
  std::optional<int> m_status;
  termios m_initial_modes {};
  // This and m_reports are only appended to, so an offset taken from output().size() stays valid
  // as a starting point for a later search.
  std::string m_output;
  std::string m_reports;
};

// Where each of the sequences is in text, in this order, after from; npos
// for the first one missing or out of order.
size_t find_in_order(std::string const& text, std::initializer_list<std::string_view> sequences, size_t from = 0)
{
  // On success the result is the position just past the last match, fit to be the next call's
  // from. In "xHiHi" with "x" and "Hi", x is found at 0 and Hi at 1, and 3 is returned.
  size_t at = from;
  for (auto sequence : sequences) {
    at = text.find(sequence, at);
    if (at == std::string::npos)
      return at;
    at += sequence.size();
  }
  return at;
}

termios modes_of(int fd)
{
  // Zeroed first, so a failed tcgetattr gives empty flags, which do not match those of a working
  // terminal.
  termios modes {};
  tcgetattr(fd, &modes);
  return modes;
}

// A null term means TERM is unset and "" means it is set but empty; the two are refused with
// different reasons.
struct RefusalCase {
  char const* term;
  char const* reason;
};

class TerminalRefusalTest : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(TerminalRefusalTest, RefusesWithAReasonAndWritesNothing)
{
  auto const& refusal = GetParam();
  ChildTerminal child(refusal.term, Controlling::Yes, [](int report) {
    std::string error;
    auto presenter = open_terminal_presenter(error);
    say(report, presenter ? "opened" : "refused: " + error);
  });
  ASSERT_TRUE(child.started());
  termios const& before = child.initial_modes();
  auto const status = child.finish();
  ASSERT_TRUE(status && WIFEXITED(*status));
  // Compared whole, so a child that opened the terminal, or added anything to the reason, fails.
  EXPECT_EQ(child.reports(), std::string("refused: ") + refusal.reason);
  EXPECT_EQ(child.output(), "");
  // A refusal must come before any change of modes, or be undone; the parent's slave descriptor
  // shows the result.
  EXPECT_EQ(modes_of(child.slave()).c_lflag, before.c_lflag);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalRefusalTest,
    ::testing::Values(RefusalCase { "dumb", "the terminal type 'dumb' cannot move the cursor" },
        RefusalCase { "no-such-terminal", "the terminal type 'no-such-terminal' is not known to terminfo" },
        RefusalCase { nullptr, "TERM is not set" }, RefusalCase { "", "TERM is empty" }));

TEST(TerminalPresenterTest, RefusesWhenInputOrOutputIsNotATerminal)
{
  ChildTerminal child("xterm", Controlling::Yes, [](int report) {
    // Keeps the terminal reachable after the dup2 below has replaced standard input, so that it
    // can be put back for the second half.
    int const tty = dup(STDIN_FILENO);
    int const null = open("/dev/null", O_RDWR);
    std::string error;
    dup2(null, STDIN_FILENO);
    auto presenter = open_terminal_presenter(error);
    say(report, (presenter ? "opened" : error) + "\n");
    // With the input a terminal again, the second refusal can only be about the output.
    dup2(tty, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    // The same error string is used again; the exact match below holds only if the second reason
    // replaces the first.
    presenter = open_terminal_presenter(error);
    say(report, (presenter ? "opened" : error) + "\n");
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.finish());
  EXPECT_EQ(child.reports(), "standard input is not a terminal\nstandard output is not a terminal\n");
  EXPECT_EQ(child.output(), "");
}

// The program names itself, as a listed frame does, and draws.
void draw_and_report(CellPresenter& presenter, int report)
{
  presenter.set_title("Tavrine");
  CellSurface surface(presenter.size());
  surface.put(0, 0, { 'H', Color::Yellow, Color::Blue });
  surface.put(1, 0, { 'i', Color::Yellow, Color::Blue });
  presenter.present(surface);
  say(report, "ready " + std::to_string(presenter.size().cols) + "x" + std::to_string(presenter.size().rows) + "\n");
}

TEST(TerminalPresenterTest, DrawsAndGivesTheTerminalBackWhenTheProgramExits)
{
  ChildTerminal child("xterm-256color", Controlling::Yes, [](int report) {
    std::string error;
    auto presenter = open_terminal_presenter(error);
    if (!presenter)
      return say(report, error);
    draw_and_report(*presenter, report);
    // Ends without the presenter's destructor: the exit hook must restore.
    static_cast<void>(presenter.release());
    std::exit(0);
  });
  ASSERT_TRUE(child.started());
  termios const& before = child.initial_modes();
  auto const status = child.finish();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(child.reports(), "ready 80x24\n");
  std::string const& out = child.output();
  // The start-up's own sequences go out right behind the first frame.
  size_t const drawn = find_in_order(
      out, { "\x1b[?1049h", "\x1b[93m", "\x1b[44m", "Hi", "\x1b[?1000h\x1b[?1006h", "\x1b[22;0t", "\x1b]2;Tavrine\a" });
  ASSERT_NE(drawn, std::string::npos) << out;
  EXPECT_NE(find_in_order(out, { "\x1b[?1006l\x1b[?1000l", "\x1b[23;0t", "\x1b[?25h", "\x1b[?1049l" }, drawn),
      std::string::npos)
      << out.substr(drawn);
  termios const after = modes_of(child.slave());
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// Opens, draws, reports ready, then reports every batch of events until one
// of them is `last`.
void run_until(int report, char const* last)
{
  std::string error;
  auto presenter = open_terminal_presenter(error);
  // The reason goes out in place of "ready", and the child then ends normally; a test waiting for
  // "ready" fails at its deadline.
  if (!presenter)
    return say(report, error);
  draw_and_report(*presenter, report);
  for (;;) {
    std::vector<TimedEvent> events;
    presenter->wait_input(events);
    std::string const text = describe(events);
    // The size is read after the events are returned, so a line such as "resize 100x30" also shows
    // that size() is already up to date.
    say(report, text + std::to_string(presenter->size().cols) + "x" + std::to_string(presenter->size().rows) + "\n");
    // Matches anywhere in the batch, so other events beside the last one do not hide it. Returning
    // destroys the presenter, which still happens before the child's _exit.
    if (text.find(last) != std::string::npos)
      return;
  }
}

TEST(TerminalPresenterTest, TerminationSignalRestoresAndEndsByTheSignal)
{
  // No event is described as "never", so the loop does not end by itself and the signal has to end
  // the child.
  ChildTerminal child("xterm-256color", Controlling::Yes, [](int report) { run_until(report, "never"); });
  ASSERT_TRUE(child.started());
  termios const& before = child.initial_modes();
  ASSERT_TRUE(child.wait_report("ready"));
  kill(child.pid(), SIGTERM);
  auto const status = child.finish();
  ASSERT_TRUE(status);
  // The process must really die by the signal, so that its parent sees the cause; a handler that
  // calls exit would fail here.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  // The handler's fixed sequence, built from the xterm-256color entry, is the
  // last thing written.
  std::string_view const restore = "\x1b[?1006l\x1b[?1000l"
                                   "\x1b[23;0t"
                                   "\x1b[?1l\x1b>"
                                   "\x1b(B\x1b[m"
                                   "\x1b[?12l\x1b[?25h"
                                   "\x1b[24;1H"
                                   "\x1b[?1049l\x1b[23;0;0t";
  // The row in "24;1H" is the last of the 24 rows given to the pty.
  EXPECT_TRUE(child.output().ends_with(restore)) << child.output();
  EXPECT_EQ(modes_of(child.slave()).c_lflag, before.c_lflag);
}

TEST(TerminalPresenterTest, ResizeIsReportedWithTheNewSize)
{
  ChildTerminal child("xterm-256color", Controlling::Yes, [](int report) { run_until(report, "resize"); });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_report("ready 80x24\n"));
  winsize size {};
  size.ws_col = 100;
  size.ws_row = 30;
  // Changing the size through the master makes the kernel send SIGWINCH to the terminal's
  // foreground group, which is why this child needs the pty as its controlling terminal.
  ioctl(child.master(), TIOCSWINSZ, &size);
  EXPECT_TRUE(child.wait_report("resize 100x30\n")) << child.reports();
  EXPECT_TRUE(child.finish());
}

TEST(TerminalPresenterTest, KeysAndALoneEscapeAfterItsTimeout)
{
  ChildTerminal child("xterm-256color", Controlling::Yes, [](int report) { run_until(report, "escape"); });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_report("ready"));
  say(child.master(), "a");
  // Waiting for this line keeps the Escape out of the same batch, which would be reported as
  // "char:a escape 80x24".
  ASSERT_TRUE(child.wait_report("char:a 80x24\n")) << child.reports();
  // Nothing follows the Escape: only the decoder's deadline can end the wait.
  say(child.master(), "\x1b");
  EXPECT_TRUE(child.wait_report("escape 80x24\n")) << child.reports();
  EXPECT_TRUE(child.finish());
}

TEST(TerminalPresenterTest, HangupIsReportedAndKeepsBeingReported)
{
  // Not the controlling terminal, so the hang-up is seen on the input rather
  // than as SIGHUP.
  ChildTerminal child("xterm-256color", Controlling::No, [](int report) {
    std::string error;
    auto presenter = open_terminal_presenter(error);
    if (!presenter)
      return say(report, error);
    draw_and_report(*presenter, report);
    std::vector<TimedEvent> events;
    // The three waits add to one vector that is not cleared in between. A wait that blocked after
    // the first hang-up would keep the report from coming at all.
    presenter->wait_input(events);
    presenter->wait_input(events);
    presenter->wait_input(events);
    say(report, describe(events));
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_report("ready"));
  // The child closed its copy at the start, so this is the last master descriptor and the pty
  // hangs up.
  child.close_master();
  EXPECT_TRUE(child.wait_report("hangup hangup hangup ")) << child.reports();
  auto const status = child.finish();
  ASSERT_TRUE(status && WIFEXITED(*status));
}

TEST(TerminalPresenterTest, CtrlZGivesTheTerminalBackAndRepaintsAfter)
{
  // The child leads its own session, so its group is orphaned and the stop
  // itself is discarded; everything around the stop still happens: the
  // terminal is given back, then taken again and repainted whole.
  ChildTerminal child("xterm-256color", Controlling::Yes, [](int report) { run_until(report, "repaint"); });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_report("ready"));
  // Marks the end of the output seen so far, so the first frame's start-up sequences cannot pass
  // for the repaint's.
  size_t const drawn = child.output().size();
  say(child.master(), "\x1a");
  ASSERT_TRUE(child.wait_report("repaint 80x24\n")) << child.reports();
  EXPECT_TRUE(child.finish());
  // The child presents just once, so the second "Hi" has to come from the presenter redrawing its
  // last frame, and it must follow the return to the alternate screen.
  EXPECT_NE(find_in_order(child.output(),
                { "\x1b[?1006l\x1b[?1000l", "\x1b[23;0t", "\x1b[?1049l", "\x1b[?1049h", "Hi", "\x1b[22;0t",
                    "\x1b]2;Tavrine\a", "\x1b[?1000h\x1b[?1006h" },
                drawn),
      std::string::npos)
      << child.output().substr(drawn);
}

}
}

namespace tav::display::terminal {
namespace {

// In a Latin-1 terminal the code page's letters that Latin-1 has go out as
// Latin-1's bytes ("Café München", not "Cafe Munchen"), and a frame's
// corner, which it lacks, as the line-drawing set's.
TEST(TerminalPresenterTest, ALatin1TerminalShowsItsOwnLetters)
{
  tav::testing::TempFolder const dir("tav-latin1");
  bool const have_locale = tav::testing::make_latin1_locale(dir.path());
  ChildTerminal child("xterm", Controlling::Yes, [&](int report) {
    setenv("LOCPATH", dir.path().c_str(), 1);
    setenv("LC_ALL", "de_DE.ISO-8859-1", 1);
    std::string error;
    auto presenter = open_terminal_presenter(error);
    if (!presenter)
      return say(report, error);
    CellSurface surface(presenter->size());
    std::string_view const text = "Caf\x82 M\x81nchen \xE1\x9C\xF8 \xC9";
    for (std::size_t i = 0; i < text.size(); ++i)
      surface.put(static_cast<int>(i), 0, { static_cast<std::uint8_t>(text[i]), Color::Black, Color::White });
    presenter->present(surface);
    say(report, "ready");
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.finish());
  if (!have_locale)
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  EXPECT_EQ(child.reports(), "ready");
  std::string const& out = child.output();
  EXPECT_NE(out.find("Caf\xE9 M\xFCnchen \xDF\xA3\xB0 "), std::string::npos) << out;
  EXPECT_EQ(out.find("Cafe"), std::string::npos) << out;
}

}
}
