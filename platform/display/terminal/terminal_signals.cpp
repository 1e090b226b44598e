// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace tav::display::terminal {

namespace {

constexpr char k_resized = 'W';
constexpr char k_stop = 'Z';
constexpr char k_continued = 'C';
constexpr char k_given_back = 'G';
constexpr size_t k_restore_capacity = 1024;
// A terminal whose output is stopped (or that nobody reads) takes no more
// bytes; a dying handler waits this many times this long for it, then gives up.
constexpr int k_write_waits = 5;
constexpr int k_write_wait_ms = 40;

// Whether the default action of the signal ends the process. SIGPIPE is left
// out: the trap ignores it, so that a write to a terminal that has gone fails.
// The two signals just below SIGRTMIN are the C library's own and are never
// caught here.
bool ends_process(int signal)
{
  switch (signal) {
  case SIGHUP:
  case SIGINT:
  case SIGQUIT:
  case SIGILL:
  case SIGTRAP:
  case SIGABRT:
  case SIGBUS:
  case SIGFPE:
  case SIGUSR1:
  case SIGSEGV:
  case SIGUSR2:
  case SIGALRM:
  case SIGTERM:
  case SIGSTKFLT:
  case SIGXCPU:
  case SIGXFSZ:
  case SIGVTALRM:
  case SIGPROF:
  case SIGIO:
  case SIGPWR:
  case SIGSYS:
    return true;
  default:
    return signal >= SIGRTMIN && signal <= SIGRTMAX;
  }
}

// Everything a handler reads. Written only while the handlers cannot see it
// (before they are installed, or into the buffer that is not current), so the
// handlers need no locks.
struct HandlerState {
  std::atomic<int> wake_write { -1 };
  int input_fd { 0 };
  int output_fd { 1 };
  TtyState shell_state {};
  std::atomic<bool> armed { false };
  char restore[2][k_restore_capacity] {};
  std::atomic<size_t> restore_length[2] {};
  std::atomic<int> current { 0 };
  std::atomic<int> cols { -1 };
  std::atomic<int> rows { -1 };
};

HandlerState g_state;
std::atomic<bool> g_installed { false };

struct SavedAction {
  int signal;
  struct sigaction action;
};
SavedAction g_saved[NSIG];
size_t g_saved_count = 0;

// A stack overflow leaves no stack for the SIGSEGV handler; it runs on this.
alignas(16) char g_alternate_stack[64 * 1024];
stack_t g_saved_stack {};
bool g_stack_replaced = false;

// Writes without ever blocking for long: on a terminal that takes nothing
// the handler would otherwise never get to end the process.
void write_bounded(int fd, char const* bytes, size_t length) noexcept
{
  int const flags = fcntl(fd, F_GETFL);
  if (flags >= 0)
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int waits = 0;
  while (length > 0) {
    ssize_t const n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waits++ < k_write_waits) {
      pollfd writable { fd, POLLOUT, 0 };
      poll(&writable, 1, k_write_wait_ms);
      continue;
    }
    break;
  }
  if (flags >= 0)
    fcntl(fd, F_SETFL, flags);
}

void give_terminal_back() noexcept
{
  int const current = g_state.current.load();
  write_bounded(g_state.output_fd, g_state.restore[current], g_state.restore_length[current].load());
  g_state.shell_state.restore(g_state.input_fd);
}

void write_news(char byte) noexcept
{
  int const fd = g_state.wake_write.load();
  if (fd >= 0) {
    // Only a pipe already full of unread news refuses the byte.
    ssize_t const written = ::write(fd, &byte, 1);
    static_cast<void>(written);
  }
}

extern "C" void on_news(int signal)
{
  int const saved_errno = errno;
  write_news(signal == SIGTSTP ? k_stop : k_continued);
  errno = saved_errno;
}

extern "C" void on_window_change(int, siginfo_t* info, void*)
{
  int const saved_errno = errno;
  // The kernel signals only a change of size. When the size is back at the
  // one drawn by the time the handler runs (several changes came before
  // the program could look), the terminal has been another size meanwhile
  // and may have lost what it showed: that is news as well. A signal sent
  // by hand with the size unchanged leaves the screen as it was.
  bool const from_kernel = info != nullptr && info->si_code == SI_KERNEL;
  winsize window {};
  bool const same = ioctl(g_state.output_fd, TIOCGWINSZ, &window) == 0 && window.ws_col == g_state.cols.load()
      && window.ws_row == g_state.rows.load();
  if (from_kernel || !same)
    write_news(k_resized);
  errno = saved_errno;
}

// Stops the process by the signal's default action, with the signal let
// through for that moment, then puts our handler back. The default action
// rather than SIGSTOP: the kernel discards a default stop in an orphaned
// process group, where nobody could continue us. Async-signal-safe.
void stop_by_default_action(int signal) noexcept
{
  struct sigaction fallback { };
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction ours { };
  sigaction(signal, &fallback, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigset_t previous;
  sigprocmask(SIG_UNBLOCK, &only, &previous);
  raise(signal);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  sigaction(signal, &ours, nullptr);
}

// SIGTTIN and SIGTTOU stop a process that reads or sets the terminal from the
// background; the terminal is given back first, as for Ctrl-Z, and the input
// loop takes it again once the process is continued.
extern "C" void on_terminal_stop(int signal)
{
  int const saved_errno = errno;
  bool const armed = g_state.armed.load();
  if (armed)
    give_terminal_back();
  // Stops here, unless the process group is orphaned, where the kernel drops
  // a default stop.
  stop_by_default_action(signal);
  if (armed)
    write_news(k_given_back);
  errno = saved_errno;
}

extern "C" void on_dying(int signal)
{
  int const saved_errno = errno;
  if (g_state.armed.load())
    give_terminal_back();
  struct sigaction fallback { };
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Blocked until this handler returns, then delivered with the default
  // action, so the process ends by the signal it got (and a fault re-faults).
  raise(signal);
  errno = saved_errno;
}

// A signal that was ignored when the program started stays ignored.
bool ignored(int signal)
{
  struct sigaction current { };
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int signal, struct sigaction const& action)
{
  SavedAction& saved = g_saved[g_saved_count++];
  saved.signal = signal;
  sigaction(signal, &action, &saved.action);
}

void handle(int signal, void (*handler)(int), int flags, sigset_t const& mask)
{
  struct sigaction action { };
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  install(signal, action);
}

// A handler that is told where the signal came from.
void handle_with_info(int signal, void (*handler)(int, siginfo_t*, void*), int flags, sigset_t const& mask)
{
  struct sigaction action { };
  action.sa_sigaction = handler;
  action.sa_mask = mask;
  action.sa_flags = flags | SA_SIGINFO;
  install(signal, action);
}

}

std::optional<TtyState> TtyState::capture(int fd)
{
  TtyState state;
  if (tcgetattr(fd, &state.modes) != 0)
    return std::nullopt;
  state.flags = fcntl(fd, F_GETFL);
  if (state.flags < 0)
    return std::nullopt;
  return state;
}

void TtyState::restore(int fd) const noexcept
{
  // At once: waiting for the output to drain could wait for ever on a
  // terminal whose output is stopped. The bytes already written have been
  // through the output processing of the modes they were written under.
  tcsetattr(fd, TCSANOW, &modes);
  fcntl(fd, F_SETFL, flags);
}

SignalTrap::SignalTrap(PassKey<SignalTrap>)
{
}

std::unique_ptr<SignalTrap> SignalTrap::install(Streams streams, TtyState const& shell_state, std::string& error)
{
  if (g_installed.exchange(true)) {
    error = "the terminal is already in use by this process";
    return nullptr;
  }
  auto trap = std::make_unique<SignalTrap>(PassKey<SignalTrap> {});
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe for signals: ") + std::strerror(errno);
    g_installed = false;
    return nullptr;
  }
  trap->m_wake_read = fds[0];
  trap->m_wake_write = fds[1];

  g_state.input_fd = streams.input;
  g_state.output_fd = streams.output;
  g_state.shell_state = shell_state;
  g_state.armed = false;
  g_state.restore_length[0] = 0;
  g_state.restore_length[1] = 0;
  g_state.cols = -1;
  g_state.rows = -1;
  g_state.wake_write = fds[1];

  stack_t stack {};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  g_stack_replaced = sigaltstack(&stack, &g_saved_stack) == 0;

  // A handler that gives the terminal back must not be interrupted by
  // another, nor stopped by SIGTTOU when it restores the modes from the
  // background.
  sigset_t dying_mask;
  sigemptyset(&dying_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (ends_process(signal))
      sigaddset(&dying_mask, signal);
  }
  for (int signal : { SIGTTOU, SIGTTIN, SIGWINCH, SIGTSTP, SIGCONT })
    sigaddset(&dying_mask, signal);
  sigset_t no_mask;
  sigemptyset(&no_mask);

  g_saved_count = 0;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (ends_process(signal) && !ignored(signal))
      handle(signal, on_dying, SA_ONSTACK, dying_mask);
  }
  handle_with_info(SIGWINCH, on_window_change, SA_RESTART, no_mask);
  handle(SIGCONT, on_news, SA_RESTART, no_mask);
  // Ctrl-Z does nothing where the one who started the program ignored it.
  if (!ignored(SIGTSTP))
    handle(SIGTSTP, on_news, SA_RESTART, no_mask);
  for (int signal : { SIGTTIN, SIGTTOU }) {
    if (!ignored(signal))
      handle(signal, on_terminal_stop, SA_RESTART | SA_ONSTACK, dying_mask);
  }
  // A write to a terminal that has gone must fail with EPIPE, not kill.
  handle(SIGPIPE, SIG_IGN, 0, no_mask);
  return trap;
}

SignalTrap::~SignalTrap()
{
  g_state.armed = false;
  while (g_saved_count > 0) {
    SavedAction const& saved = g_saved[--g_saved_count];
    sigaction(saved.signal, &saved.action, nullptr);
  }
  if (g_stack_replaced) {
    sigaltstack(&g_saved_stack, nullptr);
    g_stack_replaced = false;
  }
  g_state.wake_write = -1;
  ::close(m_wake_read);
  ::close(m_wake_write);
  g_installed = false;
}

SignalNews SignalTrap::take_news()
{
  SignalNews news;
  char bytes[64];
  for (;;) {
    ssize_t const n = ::read(m_wake_read, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    for (ssize_t i = 0; i < n; ++i) {
      news.resized |= bytes[i] == k_resized;
      news.stop_requested |= bytes[i] == k_stop;
      news.continued |= bytes[i] == k_continued;
      news.given_back |= bytes[i] == k_given_back;
    }
  }
  return news;
}

void SignalTrap::set_restore_sequence(std::string_view sequence)
{
  int const spare = 1 - g_state.current.load();
  size_t const length = std::min(sequence.size(), k_restore_capacity);
  std::memcpy(g_state.restore[spare], sequence.data(), length);
  g_state.restore_length[spare] = length;
  g_state.current = spare;
}

void SignalTrap::set_drawn_size(int cols, int rows)
{
  g_state.cols = cols;
  g_state.rows = rows;
}

void SignalTrap::set_armed(Armed armed)
{
  g_state.armed = armed == Armed::Yes;
}

void SignalTrap::stop_process()
{
  stop_by_default_action(SIGTSTP);
}

}
