// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/access_bus.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e_gui/eventually.h"

namespace tav::e2e_gui {

namespace {

// Runs a private session bus and the accessibility launcher as child processes, and watches other
// processes through /proc to see whether they load the bridge or sleep. The order matters: the
// constructor starts the session bus and reads its address from the daemon's output, and
// environment() then hands that address to the launcher, to dbus-send and to the walk script. The
// waits poll against a deadline, so a child that hangs shows up as a failed result or an
// exception.
constexpr char k_launcher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char k_python[] = "/usr/bin/python3";

// Reads the child's output until a whole line that starts with the prefix
// has come, the child ends or the deadline passes.
std::optional<std::string> read_line_starting(e2e::PtyProcess& child, std::string const& prefix)
{
  std::string out;
  auto const until = Clock::now() + kDeadline;
  char buf[512];
  while (Clock::now() < until) {
    // The search starts over from the beginning after each read, so a line that arrives in pieces
    // is still found. A prefix in the middle of a line is passed over.
    for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) {
      if (at != 0 && out[at - 1] != '\n')
        continue;
      // Without a line end the text may be cut off by the read, so nothing is returned until the
      // rest has come.
      auto const end = out.find_first_of("\r\n", at);
      if (end != std::string::npos)
        return out.substr(at, end - at);
    }
    pollfd fd { child.master_fd(), POLLIN, 0 };
    // The short poll lets the loop look at the deadline again even when the child writes nothing.
    if (::poll(&fd, 1, 100) > 0) {
      ssize_t const n = ::read(child.master_fd(), buf, sizeof buf);
      if (n > 0)
        out.append(buf, static_cast<std::size_t>(n));
      else if (child.try_reap())
        return std::nullopt;
    }
  }
  return std::nullopt;
}

bool on_path(std::string const& program)
{
  char const* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // Empty entries are skipped: "/a::/b" tries "/a" and "/b" but not the current directory.
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t const colon = dirs.find(':', start);
    std::string const dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
      return true;
    if (colon == std::string::npos)
      break;
    start = colon + 1;
  }
  return false;
}

void end(std::unique_ptr<e2e::PtyProcess>& child)
{
  // A launcher that was never started is null here, so the destructor needs no check of its own.
  if (!child || !child->running())
    return;
  child->signal(SIGTERM);
  // A child that outlasts the wait after SIGTERM gets SIGKILL, which it cannot catch, and is
  // waited for again.
  if (!wait_exit(*child)) {
    child->signal(SIGKILL);
    wait_exit(*child);
  }
}

}

bool maps_the_bridge(pid_t pid)
{
  // For a process that has gone the file gives no lines, and the answer is false.
  std::ifstream in { "/proc/" + std::to_string(pid) + "/maps" };
  std::string line;
  while (std::getline(in, line))
    if (line.find("libatk-bridge") != std::string::npos)
      return true;
  return false;
}

bool settles(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline)
{
  auto const until = Clock::now() + deadline;
  auto last = e2e::read_context_switches(pid);
  auto since = Clock::now();
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto const now = e2e::read_context_switches(pid);
    // Each change restarts the quiet time. With quiet at 300 ms and the last change seen at 100
    // ms, the first sample at or after 400 ms returns true.
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

testing::AssertionResult stays_asleep(pid_t pid, std::chrono::milliseconds time)
{
  // Settling first keeps the work of starting up out of the counts compared below.
  if (!settles(pid, std::chrono::milliseconds(500)))
    return testing::AssertionFailure() << "the process never settles";
  auto const ticks = e2e::read_cpu_ticks(pid);
  auto const switches = e2e::read_context_switches(pid);
  std::this_thread::sleep_for(time);
  auto const ticks_after = e2e::read_cpu_ticks(pid);
  auto const switches_after = e2e::read_context_switches(pid);
  if (ticks_after != ticks || switches_after != switches)
    return testing::AssertionFailure() << "CPU ticks " << ticks.value_or(0) << " -> " << ticks_after.value_or(0)
                                       << ", context switches " << switches.value_or(0) << " -> "
                                       << switches_after.value_or(0);
  return testing::AssertionSuccess();
}

std::string walk_the_tree(AccessBus const& bus, std::vector<std::string> const& argv,
    std::function<void(std::string const&)> const& type_keys, e2e::ExitStatus& status)
{
  e2e::SpawnRequest request;
  request.argv = argv;
  request.working_directory = std::filesystem::temp_directory_path();
  request.environment = bus.environment();
  request.stdin_source = e2e::StdinSource::Pty;
  e2e::PtyProcess walk { request };
  // The answers are read as lines, and not said back into the output.
  termios t {};
  if (::tcgetattr(walk.master_fd(), &t) == 0) {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(walk.master_fd(), TCSANOW, &t);
  }
  // Finished lines go to out, while pending holds the tail of a line whose end has not been read
  // yet.
  std::string out;
  std::string pending;
  char buf[4096];
  auto const until = Clock::now() + 4 * kDeadline;
  while (Clock::now() < until) {
    ssize_t const n = ::read(walk.master_fd(), buf, sizeof buf);
    if (n > 0) {
      pending.append(buf, static_cast<std::size_t>(n));
      for (auto eol = pending.find('\n'); eol != std::string::npos; eol = pending.find('\n')) {
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        // A terminal's output processing usually turns "\n" into "\r\n", so the "\r" is dropped.
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        if (line.rfind("KEYS ", 0) != 0) {
          out += line + "\n";
          continue;
        }
        // "KEYS Down Enter" passes "Down Enter" on. The answer is written only after type_keys
        // returns, so the script goes on once the keys are typed.
        if (type_keys)
          type_keys(line.substr(5));
        std::string const done = type_keys ? "done\n" : "no keys\n";
        if (::write(walk.master_fd(), done.data(), done.size()) != static_cast<ssize_t>(done.size()))
          return out + "(the walk took no answer)";
      }
      // Output is drained before the exit check below, so the last lines of a script that has
      // ended are kept.
      continue;
    }
    if (walk.try_reap())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // If the script does not end within this second, status keeps the value the caller gave it.
  if (auto s = wait_exit(walk, std::chrono::seconds(1)))
    status = *s;
  return out + pending;
}

bool comes_to_map_the_bridge(pid_t pid)
{
  auto const until = Clock::now() + kDeadline;
  while (!maps_the_bridge(pid)) {
    if (Clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::optional<std::string> missing_for_access_bus()
{
  if (!on_path("dbus-daemon"))
    return "dbus-daemon (the session bus)";
  if (::access(k_launcher, X_OK) != 0)
    return std::string { k_launcher } + " (at-spi2-core)";
  // The import is tried because an interpreter alone does not prove that the module is installed;
  // it runs last, as the costliest check.
  if (::access(k_python, X_OK) != 0 || std::system("/usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1") != 0)
    return "python3 with pyatspi (python3-pyatspi)";
  return std::nullopt;
}

// Only a pointer to the display is kept, so the Xvfb must outlive the bus.
AccessBus::AccessBus(Xvfb const& x, Launcher launcher)
    : AccessBus(&x, x.environment(), launcher)
{
}

AccessBus::AccessBus(SwaySession const& session, Launcher launcher)
    : AccessBus(nullptr, session.wayland_environment(), launcher)
{
}

AccessBus::AccessBus(Xvfb const* x, std::vector<std::string> display_environment, Launcher launcher)
    : m_x(x)
    , m_display_environment(std::move(display_environment))
{
  e2e::SpawnRequest bus;
  // With --nofork the daemon stays the direct child, so end() signals the daemon itself. The
  // address goes to standard output, where it is read below.
  bus.argv = { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1" };
  bus.working_directory = std::filesystem::temp_directory_path();
  bus.environment = m_display_environment;
  bus.stdin_source = e2e::StdinSource::DevNull;
  bus.stderr_path = "/dev/null";
  m_session_bus = std::make_unique<e2e::PtyProcess>(bus);
  auto const address = read_line_starting(*m_session_bus, "unix:");
  if (!address)
    throw std::runtime_error("the session bus gave no address");
  m_session_variable = "DBUS_SESSION_BUS_ADDRESS=" + *address;
  if (launcher == Launcher::Now)
    start_launcher();
}

void AccessBus::start_launcher()
{
  e2e::SpawnRequest launcher;
  launcher.argv = { k_launcher, "--launch-immediately" };
  launcher.working_directory = std::filesystem::temp_directory_path();
  launcher.environment = environment();
  launcher.stdin_source = e2e::StdinSource::DevNull;
  launcher.stderr_path = "/dev/null";
  m_launcher = std::make_unique<e2e::PtyProcess>(launcher);
  // The launcher names the bus on the root window once the bus is up;
  // without X, org.a11y.Bus answers with it.
  bool named = false;
  // The wait also stops when the launcher exits, so named, not the end of the wait, tells success.
  eventually(
      [&] {
        named = m_x ? run_tool(*m_x, { "xprop", "-root", "AT_SPI_BUS" }).output.find("unix:") != std::string::npos
                    : !address().empty();
        return named || !m_launcher->running();
      },
      kDeadline);
  if (!named)
    throw std::runtime_error(m_x ? "the accessibility bus launcher named no bus on the root window"
                                 : "the accessibility bus launcher named no bus on the session bus");
}

std::string AccessBus::address() const
{
  e2e::SpawnRequest ask;
  ask.argv = { "dbus-send", "--session", "--print-reply=literal", "--reply-timeout=2000", "--dest=org.a11y.Bus",
    "/org/a11y/bus", "org.a11y.Bus.GetAddress" };
  ask.working_directory = std::filesystem::temp_directory_path();
  ask.environment = environment();
  ask.stdin_source = e2e::StdinSource::DevNull;
  ask.stderr_path = "/dev/null";
  e2e::PtyProcess tool { ask };
  std::string out;
  char buf[512];
  auto const until = Clock::now() + kDeadline;
  while (Clock::now() < until) {
    pollfd fd { tool.master_fd(), POLLIN, 0 };
    if (::poll(&fd, 1, 100) > 0) {
      ssize_t const n = ::read(tool.master_fd(), buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (tool.try_reap())
      break;
  }
  wait_exit(tool, std::chrono::seconds(1));
  auto const at = out.find("unix:");
  if (at == std::string::npos)
    return {};
  // If no space or line end follows, the count is huge and substr stops at the end of the text.
  return out.substr(at, out.find_first_of(" \r\n", at) - at);
}

pid_t AccessBus::bus_daemon() const
{
  if (!m_launcher)
    return -1;
  // The kernel lists children per thread; this reads the main thread's list and takes the first
  // entry.
  std::string const p = std::to_string(m_launcher->pid());
  std::ifstream in { "/proc/" + p + "/task/" + p + "/children" };
  pid_t child = -1;
  return in >> child ? child : -1;
}

AccessBus::~AccessBus()
{
  // The launcher goes first, while the session bus it is connected to still runs.
  end(m_launcher);
  end(m_session_bus);
}

std::vector<std::string> AccessBus::environment() const
{
  auto env = m_display_environment;
  // An address inherited from the display's environment is removed, so the variable appears once
  // and names the private bus.
  std::erase_if(env, [](std::string const& e) { return e.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0; });
  env.push_back(m_session_variable);
  return env;
}

}
