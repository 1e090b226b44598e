// SPDX-License-Identifier: MIT
// How the window program finds the accessibility bus, and what it does
// where the bus is not as it should be: through the session bus where the
// display names none, a bus that comes after the program, a bus that never
// answers, an address that is no address, too few descriptors. In each the
// window stays the program's: F5 opens the list, Escape closes it, F3 ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/e2e/sanitizers.h"
#include "tests/e2e_gui/access_bus.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

using namespace std::chrono_literals;

constexpr char k_top[] = "Newest headline, shown on top";

using tav::e2e::k_sanitized;

std::string fixture()
{
  return record("Oldest headline of the three") + record(k_top);
}

// The window answers its keys: the list opens and closes.
bool keys_work(Xvfb const& x)
{
  key(x, "F5");
  if (!wait_for_screen(x, shows(k_top, courier_font())).held)
    return false;
  key(x, "Escape");
  return wait_for_screen(x, hides(k_top, courier_font())).held;
}

void name_on_root(Xvfb const& x, std::string const& address)
{
  run_tool(x, { "xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", address });
}

// Waits for the program's standard error to hold a whole line.
std::string first_line(GuiProgram& program, std::chrono::milliseconds deadline = kDeadline)
{
  auto const until = Clock::now() + deadline;
  while (program.stderr_text().find('\n') == std::string::npos && Clock::now() < until)
    std::this_thread::sleep_for(20ms);
  return program.stderr_text();
}

// A Unix socket that takes connections into its queue and never reads
// them: to a client, a bus that accepts and says nothing.
class SilentSocket {
  public:
  SilentSocket()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-silent-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("no directory for the socket");
    m_dir = pattern;
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    std::string const path = m_dir + "/bus";
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_fd, 16) != 0)
      throw std::runtime_error("no silent socket");
    m_address = "unix:path=" + path;
  }
  ~SilentSocket()
  {
    ::close(m_fd);
    std::filesystem::remove_all(m_dir);
  }
  SilentSocket(SilentSocket const&) = delete;
  SilentSocket& operator=(SilentSocket const&) = delete;
  std::string const& address() const { return m_address; }

  private:
  int m_fd { -1 };
  std::string m_dir;
  std::string m_address;
};

}

// Where the display names no bus (as under a Wayland desktop's X server),
// the session bus's org.a11y.Bus says where it is.
TEST(AccessFinding, TheSessionBusNamesTheBusWhereTheDisplayDoesNot)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  Xvfb x;
  AccessBus bus { x };
  run_tool(x, { "xprop", "-root", "-remove", "AT_SPI_BUS" });
  ASSERT_EQ(run_tool(x, { "xprop", "-root", "AT_SPI_BUS" }).output.find("unix:"), std::string::npos);
  GuiProgram program { x, fixture(), { bus.session_variable() } };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  EXPECT_TRUE(comes_to_map_the_bridge(program.process().pid()));
  EXPECT_TRUE(keys_work(x));
  EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
  EXPECT_EQ(program.stderr_text(), "");
}

// A bus that comes up after the program (a screen reader turned on later)
// is joined: seen on the session bus, or on the display alone where no
// session bus is named.
TEST(AccessFinding, ABusThatComesLaterIsJoined)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  for (bool const session : { true, false }) {
    SCOPED_TRACE(session ? "through the session bus" : "through the display");
    Xvfb x;
    AccessBus bus { x, AccessBus::Launcher::Later };
    GuiProgram program { x, fixture(),
      { session ? bus.session_variable() : std::string("DBUS_SESSION_BUS_ADDRESS=") } };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    EXPECT_TRUE(keys_work(x));
    pid_t const pid = program.process().pid();
    EXPECT_FALSE(maps_the_bridge(pid));
    // Asked and not there, the launcher is not started for the program:
    // its name on the session bus stays without an owner.
    auto const owner = run_tool(x,
        { "env", bus.session_variable(), "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus" });
    EXPECT_NE(owner.output.find("boolean false"), std::string::npos) << owner.output;
    // Without the session bus, the launcher's word on the root window,
    // set as it starts, is all the program sees.
    bus.start_launcher();
    EXPECT_TRUE(comes_to_map_the_bridge(pid));
    EXPECT_TRUE(keys_work(x));
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), "");
  }
}

// A bus that takes the connection and never answers, or whose daemon is
// stopped, holds nothing: after a deadline one line says so, and the
// window has answered its keys all along.
TEST(AccessFinding, ABusThatNeverAnswersDoesNotHoldTheWindow)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  for (bool const stopped : { false, true }) {
    SCOPED_TRACE(stopped ? "the bus's daemon stopped" : "a socket that says nothing");
    Xvfb x;
    SilentSocket silent;
    std::unique_ptr<AccessBus> bus;
    pid_t daemon = -1;
    std::string address = silent.address();
    std::vector<std::string> environment { "DBUS_SESSION_BUS_ADDRESS=" };
    if (stopped) {
      bus = std::make_unique<AccessBus>(x);
      daemon = bus->bus_daemon();
      ASSERT_GT(daemon, 0);
      ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
      environment = { bus->session_variable() };
    } else {
      name_on_root(x, address);
    }
    GuiProgram program { x, fixture(), environment };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    EXPECT_TRUE(keys_work(x)) << "the window is held";
    std::string const line = first_line(program);
    EXPECT_EQ(line.rfind("tavrine-gui: no accessibility: the bus at unix:", 0), 0u) << line;
    EXPECT_NE(line.find(": it does not answer\n"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_TRUE(keys_work(x));
    EXPECT_FALSE(maps_the_bridge(program.process().pid()));
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), line);
    if (daemon > 0)
      ::kill(daemon, SIGCONT);
  }
}

// An address on the display that is no bus's (or names a place where
// nothing listens) is one line, of bounded length, whose bytes never act
// on a terminal; the program goes on.
TEST(AccessFinding, AnAddressThatIsNoBusIsOneLine)
{
  struct Case {
    char const* name;
    std::string address;
    std::string says; // what the line holds after the address
    bool in_environment { false }; // AT_SPI_BUS_ADDRESS, not the display
  };
  Case const cases[] = {
    { "no transport", "nonsense\x1b[31m", ": it names no Unix socket\n" },
    { "a network address", "tcp:host=localhost,port=1", ": it names no Unix socket\n" },
    { "nothing listens", "unix:path=/nonexistent/tavrine-bus", ": No such file or directory\n" },
    { "a long address", "unix:path=/" + std::string(3000, 'a'), ": it names no Unix socket\n" },
    { "in the environment", "unix:path=/nonexistent/tavrine-bus\x07", ": No such file or directory\n", true },
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Xvfb x;
    std::vector<std::string> environment { "DBUS_SESSION_BUS_ADDRESS=" };
    if (c.in_environment)
      environment.push_back("AT_SPI_BUS_ADDRESS=" + c.address);
    else
      name_on_root(x, c.address);
    GuiProgram program { x, fixture(), environment };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    std::string const line = first_line(program);
    EXPECT_EQ(line.rfind("tavrine-gui: no accessibility: the bus at ", 0), 0u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find_first_of("\x1b\x07"), std::string::npos) << line;
    EXPECT_LT(line.size(), 240u) << line;
    EXPECT_TRUE(keys_work(x));
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), line);
  }
}

// With few descriptors left (a low ulimit -n) and a bus there, the program
// neither aborts in GLib nor goes without its window or its items file
// (at 5, the one descriptor left): the bus is left, with one line.
TEST(AccessFinding, FewDescriptorsLeaveTheBusNotTheProgram)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  for (int const limit : { 5, 6, 7 }) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    // The sanitizers' runtime opens a pipe to check memory it reports on;
    // with one descriptor left it reports a fault that is not there.
    if (k_sanitized && limit == 5)
      continue;
    Xvfb x;
    AccessBus bus { x };
    GuiProgram program { x, fixture(), { bus.session_variable() },
      { "/bin/sh", "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\"" } };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    std::string const line = first_line(program);
    EXPECT_EQ(line.rfind("tavrine-gui: no accessibility: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_TRUE(keys_work(x));
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), line);
  }
}

}
