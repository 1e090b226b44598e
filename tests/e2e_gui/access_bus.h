// SPDX-License-Identifier: MIT
// The accessibility bus of a desktop, for one test: a private session bus
// (dbus-daemon) and the accessibility bus launcher of at-spi2-core on it,
// which starts the accessibility bus and names it on the display's root
// window (AT_SPI_BUS), as a desktop session does for its screen reader. On
// a desktop without X (a Wayland compositor's) the launcher names it only
// on the session bus, as org.a11y.Bus answers.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e_gui/sway_session.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// The program that the bus needs and this machine lacks, if any: the
// session bus daemon, the launcher, or python3 with pyatspi.
std::optional<std::string> missing_for_access_bus();

// Whether the process maps the accessibility bridge (libatk-bridge): it
// serves the bus.
bool maps_the_bridge(pid_t pid);

// Waits for the deadline for the process to map the bridge.
bool comes_to_map_the_bridge(pid_t pid);

// Waits until the process has made no context switch for the quiet time,
// for at most the deadline: then it sleeps in its wait.
bool settles(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds deadline = kDeadline);

// Whether the process, once it has settled, spends no CPU tick and makes no
// context switch for the time: it sleeps in its wait.
testing::AssertionResult stays_asleep(pid_t pid, std::chrono::milliseconds time);

class AccessBus;

// Runs a screen reader's walk of the tree (a script's command line) on the
// bus: its output, and its status in status. Each line "KEYS ..." that the
// walk writes asks for the keys: type_keys types them, and the walk is
// answered "done".
std::string walk_the_tree(AccessBus const& bus, std::vector<std::string> const& argv,
    std::function<void(std::string const&)> const& type_keys, e2e::ExitStatus& status);

class AccessBus {
  public:
  // Later: the session bus alone, until start_launcher().
  enum class Launcher : std::uint8_t { Now, Later };
  // Throws std::runtime_error when the bus or the launcher does not come
  // up before the deadline.
  explicit AccessBus(Xvfb const& x, Launcher launcher = Launcher::Now);
  // The same for the session's native clients, with no X display.
  explicit AccessBus(SwaySession const& session, Launcher launcher = Launcher::Now);
  // Starts the launcher, which starts the accessibility bus and names it on
  // the root window (on the session bus alone without X); throws as the
  // constructor does.
  void start_launcher();
  // The accessibility bus's own daemon (the launcher's child), or -1.
  pid_t bus_daemon() const;
  // Ends the launcher (which ends its bus) and the session bus, and waits
  // for them.
  ~AccessBus();
  AccessBus(AccessBus const&) = delete;
  AccessBus& operator=(AccessBus const&) = delete;

  // DBUS_SESSION_BUS_ADDRESS=..., for the programs on the bus.
  std::string const& session_variable() const { return m_session_variable; }
  // The display's environment with the session bus in it.
  std::vector<std::string> environment() const;
  // The accessibility bus's address, as the session bus's org.a11y.Bus
  // gives it (empty where it gives none).
  std::string address() const;

  private:
  AccessBus(Xvfb const* x, std::vector<std::string> display_environment, Launcher launcher);

  Xvfb const* m_x; // null on a desktop without X
  std::vector<std::string> m_display_environment;
  std::unique_ptr<e2e::PtyProcess> m_session_bus;
  std::unique_ptr<e2e::PtyProcess> m_launcher;
  std::string m_session_variable;
};

}
