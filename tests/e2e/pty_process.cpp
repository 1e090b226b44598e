// SPDX-License-Identifier: MIT
#include "tests/e2e/pty_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace tav::e2e {

namespace {

// Starts a program on a new pseudo-terminal and tracks it until it is reaped. The parent does the
// path lookup and builds the argument arrays before fork; the child then sets up its session,
// descriptors and signals and calls execve. A close-on-exec pipe joins the two: an errno arriving
// on it means the start failed, end of file means exec succeeded. From then on m_status is the
// shared state: empty until waitpid collects the child, and consulted before the pid is used for
// waiting or signalling.
[[noreturn]] void throw_errno(int error, const std::string& what)
{
  throw std::system_error(error, std::generic_category(), what);
}

// A name with a slash is returned unchecked, so execve reports what is wrong with it. Otherwise
// the last PATH= entry wins and an empty component means the current directory: with PATH=/a::/b,
// vi is tried as /a/vi, ./vi and /b/vi.
std::string find_in_path(const std::string& program, const std::vector<std::string>& environment)
{
  if (program.find('/') != std::string::npos)
    return program;
  std::string path = "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& entry : environment) {
    if (entry.starts_with("PATH="))
      path = entry.substr(5);
  }
  std::string_view rest(path);
  while (true) {
    const auto end = rest.find(':');
    std::string dir(rest.substr(0, end));
    if (dir.empty())
      dir = ".";
    const std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (end == std::string_view::npos)
      break;
    rest.remove_prefix(end + 1);
  }
  throw_errno(ENOENT, "cannot start " + program);
}

// The result borrows from the strings, which must outlive it unchanged. execve finds the end of
// each array by the trailing null pointer.
std::vector<char*> to_pointers(const std::vector<std::string>& strings)
{
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& s : strings)
    out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Everything the child needs, computed before fork: after fork only
// async-signal-safe calls are allowed, since the test process may have threads.
struct ChildPlan {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* working_directory;
  int slave;
  int error_pipe;
  bool stdin_null;
  const char* stderr_path;
};

// The parent reads exactly this int. _exit skips exit handlers and stdio flushing, which would act
// on state copied from the test process.
[[noreturn]] void fail_in_child(int error_pipe, int error)
{
  [[maybe_unused]] auto written = ::write(error_pipe, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void run_child(const ChildPlan& plan)
{
  // TIOCSCTTY needs a session leader that has no controlling terminal yet, so setsid has to come
  // first.
  if (::setsid() < 0)
    fail_in_child(plan.error_pipe, errno);
  if (::ioctl(plan.slave, TIOCSCTTY, 0) < 0)
    fail_in_child(plan.error_pipe, errno);
  int input = plan.slave;
  if (plan.stdin_null) {
    input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0)
      fail_in_child(plan.error_pipe, errno);
  }
  int error_output = plan.slave;
  if (plan.stderr_path[0] != '\0') {
    error_output = ::open(plan.stderr_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (error_output < 0)
      fail_in_child(plan.error_pipe, errno);
  }
  // dup2 onto a new number yields a descriptor without close-on-exec, so 0, 1 and 2 survive exec
  // while the originals are closed by it.
  if (::dup2(input, 0) < 0 || ::dup2(plan.slave, 1) < 0 || ::dup2(error_output, 2) < 0)
    fail_in_child(plan.error_pipe, errno);
  // Comes after the stderr file is opened, so a relative stderr_path is resolved against the test
  // process's directory, not against working_directory.
  if (plan.working_directory[0] != '\0' && ::chdir(plan.working_directory) < 0)
    fail_in_child(plan.error_pipe, errno);

  // Ignored signals and the signal mask survive exec; the program must start
  // the way a shell would start it.
  struct sigaction default_action { };
  default_action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    ::sigaction(sig, &default_action, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // Descriptors the test process leaked without O_CLOEXEC must not reach the
  // program; the error pipe is already close-on-exec.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(plan.path, plan.argv, plan.envp);
  // Reached only when execve fails. close_range marked the descriptors instead of closing them, so
  // the error pipe can still carry errno.
  fail_in_child(plan.error_pipe, errno);
}

ExitStatus decode_wait_status(int status)
{
  if (WIFEXITED(status))
    return ExitStatus { true, WEXITSTATUS(status), 0 };
  return ExitStatus { false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0 };
}

std::optional<std::string> read_whole_file(const std::string& path)
{
  std::ifstream in(path);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
  if (status.exited)
    return out << "exited with code " << status.code;
  return out << "killed by signal " << status.signal << " (" << ::strsignal(status.signal) << ")";
}

PtyProcess::PtyProcess(const SpawnRequest& request)
{
  if (request.argv.empty())
    throw std::invalid_argument("PtyProcess needs a program to run");
  const std::string path = find_in_path(request.argv.front(), request.environment);

  m_master = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!m_master)
    throw_errno(errno, "posix_openpt");
  if (::grantpt(m_master.get()) < 0 || ::unlockpt(m_master.get()) < 0)
    throw_errno(errno, "unlocking the pty");
  char slave_name[128];
  if (int error = ::ptsname_r(m_master.get(), slave_name, sizeof slave_name); error != 0)
    throw_errno(error, "ptsname_r");
  // The parent holds the slave open until the child has exec'd, so the master
  // never sees a moment with no slave open (which reads as end of output).
  UniqueFd slave(::open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave)
    throw_errno(errno, std::string("opening ") + slave_name);

  termios modes {};
  if (::tcgetattr(slave.get(), &modes) == 0) {
    modes.c_iflag |= IUTF8;
    ::tcsetattr(slave.get(), TCSANOW, &modes);
  }
  set_window_size(request.cols, request.rows);
  // Readers and writers of the master rely on EAGAIN to learn that nothing more can be moved for
  // now.
  if (::fcntl(m_master.get(), F_SETFL, ::fcntl(m_master.get(), F_GETFL) | O_NONBLOCK) < 0)
    throw_errno(errno, "making the pty master non-blocking");

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) < 0)
    throw_errno(errno, "pipe2");
  UniqueFd error_read(pipe_fds[0]);
  UniqueFd error_write(pipe_fds[1]);

  const std::vector<char*> argv = to_pointers(request.argv);
  const std::vector<char*> envp = to_pointers(request.environment);
  const std::string working_directory = request.working_directory.string();
  const std::string stderr_path = request.stderr_path.string();
  const ChildPlan plan { path.c_str(), argv.data(), envp.data(), working_directory.c_str(), slave.get(),
    error_write.get(), request.stdin_source == StdinSource::DevNull, stderr_path.c_str() };

  m_pid = ::fork();
  if (m_pid < 0)
    throw_errno(errno, "fork");
  if (m_pid == 0)
    run_child(plan);

  // The parent's copy has to go first: while any write end is open, the read below cannot reach
  // end of file.
  error_write.reset();
  int child_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(error_read.get(), &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  // Exec failed, or a step before it. The destructor does not run for an object whose constructor
  // throws, so the child is reaped here.
  if (got > 0) {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_status = decode_wait_status(status);
    throw_errno(child_error, "cannot start " + request.argv.front());
  }
  // Called through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
  m_pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
}

PtyProcess::~PtyProcess()
{
  // After reaping, the pid may belong to another process, and kill with -1 would signal every
  // process the user may signal.
  if (m_status || m_pid <= 0)
    return;
  ::kill(m_pid, SIGKILL);
  int status = 0;
  while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
}

// waitpid returns 0 while the child runs, which leaves m_status empty. The first successful reap
// stores the status for good and drops the pidfd.
const std::optional<ExitStatus>& PtyProcess::try_reap()
{
  if (m_status)
    return m_status;
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(m_pid, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == m_pid) {
    m_status = decode_wait_status(status);
    m_pidfd.reset();
  } else if (reaped < 0) {
    throw_errno(errno, "waitpid on the child (was SIGCHLD ignored?)");
  }
  return m_status;
}

// A child that has exited but is not yet reaped still accepts the signal, so true does not prove
// that the program was running.
bool PtyProcess::signal(int sig)
{
  if (m_status)
    return false;
  return ::kill(m_pid, sig) == 0;
}

// Sizes must fit an unsigned short. The kernel sends SIGWINCH to the terminal's foreground process
// group when the size changes.
void PtyProcess::set_window_size(int cols, int rows)
{
  if (!m_master)
    throw std::logic_error("the terminal has been hung up");
  winsize size {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  if (::ioctl(m_master.get(), TIOCSWINSZ, &size) < 0)
    throw_errno(errno, "TIOCSWINSZ");
}

std::optional<std::uint64_t> read_cpu_ticks(pid_t pid)
{
  const auto stat = read_whole_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat)
    return std::nullopt;
  // The command name (field 2) may contain spaces and parentheses; fields
  // after its last ')' start at field 3, so utime (14) and stime (15) are the
  // 12th and 13th of them.
  const auto close = stat->rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  std::istringstream fields(stat->substr(close + 1));
  std::string field;
  std::uint64_t ticks = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    // The sum is in clock ticks: utime 7 and stime 5 give 12.
    if (index >= 14)
      ticks += std::stoull(field);
  }
  // A line that ends before field 15 leaves the stream failed, giving nullopt rather than a
  // partial sum.
  return fields ? std::optional(ticks) : std::nullopt;
}

std::optional<std::uint64_t> read_context_switches(pid_t pid)
{
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  std::filesystem::directory_iterator it(tasks, error);
  if (error)
    return std::nullopt;
  std::uint64_t total = 0;
  // Separates a true total of zero from having read no counter at all.
  bool any = false;
  for (const auto& task : it) {
    const auto status = read_whole_file((task.path() / "status").string());
    if (!status)
      continue;
    std::istringstream lines(*status);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
        total += std::stoull(line.substr(line.find(':') + 1));
        any = true;
      }
    }
  }
  return any ? std::optional(total) : std::nullopt;
}

}
