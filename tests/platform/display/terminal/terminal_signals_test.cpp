// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/display/terminal/terminal_signals.h"
#include "tests/support/child_process.h"

namespace tav::display::terminal {
namespace {

using tav::testing::start_child;
using tav::testing::wait_child;

using Clock = std::chrono::steady_clock;
// Bounds the loops that wait on another process, so a stuck child makes a test fail instead of
// hanging the run.
constexpr auto k_deadline = std::chrono::seconds(10);

// Everything written to fd until every writer has closed it, or the deadline.
std::string read_all(int fd)
{
  std::string text;
  auto const until = Clock::now() + k_deadline;
  // Polling in slices of 50 ms lets the deadline be checked again even when nothing arrives; a
  // timeout and an interrupted poll both just go round again.
  while (Clock::now() < until) {
    pollfd ready { fd, POLLIN, 0 };
    if (poll(&ready, 1, 50) <= 0)
      continue;
    char bytes[512];
    ssize_t const n = read(fd, bytes, sizeof bytes);
    // Zero means end of file, which comes only once no process holds the write end. A caller must
    // therefore close its own copy first, or this loop runs to the deadline.
    if (n <= 0)
      break;
    text.append(bytes, static_cast<size_t>(n));
  }
  return text;
}

// Owns both ends, with -1 for an end that is closed or was never opened. After a fork, parent and
// child each hold their own copies and close them separately.
struct Pipe {
  int read_end { -1 };
  int write_end { -1 };
  Pipe()
  {
    int fds[2];
    if (pipe(fds) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe()
  {
    close_read();
    close_write();
  }
  void close_read()
  {
    if (read_end >= 0)
      close(read_end);
    // Forgetting the number makes a second close harmless; otherwise the destructor could close an
    // unrelated descriptor that has since been given the same number.
    read_end = -1;
  }
  void close_write()
  {
    if (write_end >= 0)
      close(write_end);
    write_end = -1;
  }
};

// A pseudo-terminal whose slave side stands in for the program's terminal.
struct Pty {
  int master { -1 };
  int slave { -1 };
  Pty()
  {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling one. If a step
    // fails, slave stays -1, which the tests check before going on.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
      slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty()
  {
    if (slave >= 0)
      close(slave);
    if (master >= 0)
      close(master);
  }
};

// Several of the signals tested dump core by default. The limit belongs to the process, so this is
// called in the child and leaves the test runner's own limit alone.
void no_core_files()
{
  rlimit none { 0, 0 };
  setrlimit(RLIMIT_CORE, &none);
}

enum class Trigger { Raise, Fault, Abort };

// The signal is raised only for Trigger::Raise; for Fault and Abort it is just what the parent
// expects in the wait status. The name also becomes part of the test's name, so it must be unique.
struct DyingCase {
  int signal;
  Trigger trigger;
  char const* name;
};

class DyingSignalTest : public ::testing::TestWithParam<DyingCase> { };

// The child puts the terminal in raw, non-blocking mode as curses would, then
// dies; the restore sequence and the shell's modes must survive it.
int die_with_terminal(Pty const& pty, int output, DyingCase const& how, SignalTrap::Armed armed)
{
  no_core_files();
  // Captured before the switch to raw mode, since this is the state the trap has to put back.
  auto const shell = TtyState::capture(pty.slave);
  std::string error;
  auto trap = SignalTrap::install({ pty.slave, output }, *shell, error);
  if (!trap)
    return 2;
  // The sequence is handed over before arming, so no signal can find the trap armed without it.
  trap->set_restore_sequence("<restore>");
  trap->set_armed(armed);
  termios raw = shell->modes;
  cfmakeraw(&raw);
  tcsetattr(pty.slave, TCSANOW, &raw);
  // The flag sits on the open file description, which the fork shares with the parent; that is how
  // the parent can later see whether it was cleared.
  fcntl(pty.slave, F_SETFL, shell->flags | O_NONBLOCK);
  switch (how.trigger) {
  case Trigger::Raise:
    raise(how.signal);
    break;
  case Trigger::Fault: {
    // A page that may not be written: a real fault, not one raised.
    void* const page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The volatile access keeps the compiler from dropping a store whose value is never read.
    // Without the fault the child would go on and return 3.
    if (page != MAP_FAILED)
      *static_cast<volatile int*>(page) = 1;
    break;
  }
  case Trigger::Abort:
    std::abort();
  }
  // Reached only if the child outlived its trigger. The parent prints this code, so 3 can be told
  // from the 2 of a failed install.
  return 3;
}

TEST_P(DyingSignalTest, RestoresTheTerminalAndDiesByTheSameSignal)
{
  DyingCase const how = GetParam();
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before {};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  // The terminal must start in line mode, which cfmakeraw turns off; otherwise equal modes
  // afterwards would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  Pipe output;
  pid_t const child
      = start_child([&] { return die_with_terminal(pty, output.write_end, how, SignalTrap::Armed::Yes); });
  ASSERT_GE(child, 0);
  output.close_write();

  auto const status = wait_child(child);
  ASSERT_TRUE(status) << how.name;
  ASSERT_TRUE(WIFSIGNALED(*status)) << how.name << " exited with " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), how.signal) << how.name;
  EXPECT_EQ(read_all(output.read_end), "<restore>") << how.name;
  termios after {};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag) << how.name;
  EXPECT_EQ(after.c_iflag, before.c_iflag) << how.name;
  EXPECT_EQ(after.c_oflag, before.c_oflag) << how.name;
  EXPECT_FALSE(fcntl(pty.slave, F_GETFL) & O_NONBLOCK) << how.name;
}

INSTANTIATE_TEST_SUITE_P(EverySignal, DyingSignalTest,
    ::testing::Values(DyingCase { SIGINT, Trigger::Raise, "SIGINT" }, DyingCase { SIGTERM, Trigger::Raise, "SIGTERM" },
        DyingCase { SIGHUP, Trigger::Raise, "SIGHUP" }, DyingCase { SIGQUIT, Trigger::Raise, "SIGQUIT" },
        DyingCase { SIGSEGV, Trigger::Raise, "SIGSEGV" }, DyingCase { SIGBUS, Trigger::Raise, "SIGBUS" },
        DyingCase { SIGFPE, Trigger::Raise, "SIGFPE" }, DyingCase { SIGABRT, Trigger::Raise, "SIGABRT" },
        DyingCase { SIGILL, Trigger::Raise, "SIGILL" }, DyingCase { SIGSEGV, Trigger::Fault, "fault" },
        DyingCase { SIGABRT, Trigger::Abort, "abort" }),
    [](auto const& case_info) {
      // Test names may hold only letters, digits and underscores. The cast is needed because
      // isalnum is undefined for negative values.
      std::string name = case_info.param.name;
      for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Output stopped by Ctrl-S (or a terminal that reads nothing) takes no
// bytes; the handler must give up on the restore sequence and still die.
TEST(SignalTrapTest, DiesEvenWhenTheTerminalTakesNoOutput)
{
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios modes {};
  ASSERT_EQ(tcgetattr(pty.slave, &modes), 0);
  // With IXON set, the terminal treats 0x13 arriving from the master as a command to halt output,
  // not as input for the program.
  modes.c_iflag |= IXON;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &modes), 0);
  char const stop = '\x13';
  ASSERT_EQ(write(pty.master, &stop, 1), 1);
  pid_t const child = start_child([&] {
    no_core_files();
    std::string error;
    auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
    if (!trap)
      return 2;
    // The trap's output is the halted slave itself, so these 1000 bytes have nowhere to go when
    // SIGTERM arrives.
    trap->set_restore_sequence(std::string(1000, 'r'));
    trap->set_armed(SignalTrap::Armed::Yes);
    raise(SIGTERM);
    return 3;
  });
  ASSERT_GE(child, 0);
  auto const status = wait_child(child);
  ASSERT_TRUE(status) << "the dying process hung on the stopped terminal";
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  EXPECT_FALSE(fcntl(pty.slave, F_GETFL) & O_NONBLOCK);
}

// A signal ignored when the trap is installed stays ignored; the others are
// caught.
TEST(SignalTrapTest, LeavesIgnoredSignalsIgnored)
{
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  struct sigaction ignore { };
  ignore.sa_handler = SIG_IGN;
  struct sigaction before_term { };
  struct sigaction before_ttou { };
  struct sigaction before_tstp { };
  // Dispositions belong to the whole process and this test runs without a child, so the old ones
  // are saved here and put back after the trap's scope has ended.
  sigaction(SIGTERM, &ignore, &before_term);
  sigaction(SIGTTOU, &ignore, &before_ttou);
  sigaction(SIGTSTP, &ignore, &before_tstp);
  {
    std::string error;
    auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
    ASSERT_TRUE(trap) << error;
    for (int signal : { SIGTERM, SIGTTOU, SIGTSTP, SIGUSR1, SIGALRM, SIGTTIN, SIGRTMIN, SIGWINCH }) {
      struct sigaction now { };
      sigaction(signal, nullptr, &now);
      // A null new action only queries. The first three signals were set to ignored above and must
      // still be; the other five must not read as ignored.
      bool const was_ignored = signal == SIGTERM || signal == SIGTTOU || signal == SIGTSTP;
      EXPECT_EQ(now.sa_handler == SIG_IGN, was_ignored) << "signal " << signal;
    }
  }
  sigaction(SIGTERM, &before_term, nullptr);
  sigaction(SIGTTOU, &before_ttou, nullptr);
  sigaction(SIGTSTP, &before_tstp, nullptr);
}

TEST(SignalTrapTest, DisarmedHandlersOnlyDie)
{
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe output;
  pid_t const child = start_child([&] {
    // The same child as in the armed tests, raw mode and restore sequence included, so any
    // difference in outcome comes from the arming alone.
    return die_with_terminal(pty, output.write_end, { SIGTERM, Trigger::Raise, "SIGTERM" }, SignalTrap::Armed::No);
  });
  ASSERT_GE(child, 0);
  output.close_write();
  auto const status = wait_child(child);
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  EXPECT_EQ(read_all(output.read_end), "");
  termios after {};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_FALSE(after.c_lflag & ICANON) << "the raw modes stay: the terminal was not the program's";
}

// A zero timeout makes this a mere look: it neither waits nor reads, so the wake-up stays pending
// until take_news is called.
bool wake_fd_ready(SignalTrap const& trap)
{
  pollfd ready { trap.wake_fd(), POLLIN, 0 };
  return poll(&ready, 1, 0) == 1;
}

TEST(SignalTrapTest, NewsSignalsOnlyWakeThePoll)
{
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
  ASSERT_TRUE(trap) << error;
  EXPECT_FALSE(wake_fd_ready(*trap));

  // raise returns only after the handler has run, so the descriptor can be checked at once without
  // waiting.
  raise(SIGWINCH);
  ASSERT_TRUE(wake_fd_ready(*trap));
  SignalNews news = trap->take_news();
  EXPECT_TRUE(news.resized);
  EXPECT_FALSE(news.stop_requested);
  EXPECT_FALSE(news.continued);
  EXPECT_FALSE(wake_fd_ready(*trap));

  // Ctrl-Z must not stop the process by itself: the input loop gives the
  // terminal back first.
  raise(SIGTSTP);
  raise(SIGCONT);
  // News is kept as flags, not as a count: two resizes before one take_news are reported once, and
  // the next call finds nothing.
  raise(SIGWINCH);
  raise(SIGWINCH);
  news = trap->take_news();
  EXPECT_TRUE(news.resized);
  EXPECT_TRUE(news.stop_requested);
  EXPECT_TRUE(news.continued);
  news = trap->take_news();
  EXPECT_FALSE(news.resized || news.stop_requested || news.continued);
}

TEST(SignalTrapTest, PutsBackTheDispositionsItFound)
{
  struct sigaction before_pipe { };
  struct sigaction before_winch { };
  sigaction(SIGPIPE, nullptr, &before_pipe);
  sigaction(SIGWINCH, nullptr, &before_winch);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  {
    std::string error;
    auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
    ASSERT_TRUE(trap) << error;
    struct sigaction during { };
    sigaction(SIGPIPE, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);

    std::string second_error;
    // Only one trap may exist at a time; a second install fails with a reason while the first is
    // alive, and must not disturb it.
    EXPECT_FALSE(SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), second_error));
    EXPECT_FALSE(second_error.empty());
  }
  struct sigaction after { };
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_pipe.sa_handler);
  sigaction(SIGWINCH, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_winch.sa_handler);

  std::string error;
  EXPECT_TRUE(SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error))
      << "a trap can be installed again once the first is gone: " << error;
}

TEST(SignalTrapTest, StopProcessStopsUntilContinued)
{
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe report;
  pid_t const child = start_child([&] { // A group of its own whose parent is in another group of the session, as
    // a shell's job is: not orphaned, so a stop really stops.
    setpgid(0, 0);
    std::string error;
    auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
    if (!trap)
      return 2;
    // Returns only after the parent's SIGCONT, whose handler has by then left the news read on the
    // next line.
    trap->stop_process();
    char const continued = trap->take_news().continued ? 'C' : '-';
    [[maybe_unused]] auto const written = write(report.write_end, &continued, 1);
    return 0;
  });
  ASSERT_GE(child, 0);
  report.close_write();
  // WUNTRACED makes the wait report a stop as well as an end. The stop must be seen before SIGCONT
  // is sent, since one sent earlier would not wake a later stop.
  auto const stopped = wait_child(child, WUNTRACED);
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(WIFSTOPPED(*stopped));
  EXPECT_EQ(WSTOPSIG(*stopped), SIGTSTP);
  kill(child, SIGCONT);
  auto const ended = wait_child(child);
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(*ended));
  EXPECT_EQ(WEXITSTATUS(*ended), 0);
  EXPECT_EQ(read_all(report.read_end), "C");
}

TEST(SignalTrapTest, StopProcessInAnOrphanedGroupCarriesOn)
{
  // Nobody could continue a stopped process whose group has no parent in the
  // session; the stop must not happen at all.
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe report;
  pid_t const child = start_child([&] {
    // Taken before the fork, so the grandchild can tell when its parent has gone: getppid then no
    // longer gives this pid.
    pid_t const first_parent = getpid();
    pid_t const grandchild = fork();
    if (grandchild != 0)
      return grandchild > 0 ? 0 : 1;
    // The first child exits at once while the grandchild moves to its own group. Once it is
    // adopted from outside the session, that group is orphaned.
    setpgid(0, 0);
    auto const until = Clock::now() + k_deadline;
    while (getppid() == first_parent && Clock::now() < until)
      poll(nullptr, 0, 5);
    // The pid goes first, so that a grandchild wrongly stopped can be killed.
    auto const say = [&](std::string const& text) {
      [[maybe_unused]] auto const written = write(report.write_end, text.data(), text.size());
    };
    say(std::to_string(getpid()) + " ");
    if (getsid(getppid()) == getsid(0)) {
      // Adopted by a reaper inside the session: the group is not orphaned.
      say("adopted");
      return 0;
    }
    std::string error;
    auto trap = SignalTrap::install({ pty.slave, pty.slave }, *TtyState::capture(pty.slave), error);
    if (trap)
      trap->stop_process();
    say(trap ? "returned" : "no trap");
    return 0;
  });
  ASSERT_GE(child, 0);
  report.close_write();
  auto const status = wait_child(child);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  // The first child's exit does not end this read, because the grandchild still holds the write
  // end; the line is complete once that ends too.
  std::string const line = read_all(report.read_end);
  if (line.ends_with("adopted"))
    GTEST_SKIP() << "an orphaned process group cannot be made here";
  // atoi stops at the space, so "1234 " gives 1234. An empty line gives 0, which kill would take
  // as the caller's whole group, hence the check for more than 1.
  if (!line.ends_with("returned") && std::atoi(line.c_str()) > 1)
    kill(std::atoi(line.c_str()), SIGKILL);
  EXPECT_TRUE(line.ends_with(" returned")) << line;
}

}
}
