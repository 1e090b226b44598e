// The accessibility bus of a desktop, for one test: a private session bus
// (dbus-daemon) and the accessibility bus launcher of at-spi2-core on it,
// which starts the accessibility bus and names it on the display's root
// window (AT_SPI_BUS), as a desktop session does for its screen reader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// The program that the bus needs and this machine lacks, if any: the
// session bus daemon, the launcher, or python3 with pyatspi.
std::optional<std::string> missing_for_access_bus();

class AccessBus {
  public:
  // Throws std::runtime_error when the bus or the launcher does not come
  // up before the deadline.
  explicit AccessBus(Xvfb const& x);
  // Ends the launcher (which ends its bus) and the session bus, and waits
  // for them.
  ~AccessBus();
  AccessBus(AccessBus const&) = delete;
  AccessBus& operator=(AccessBus const&) = delete;

  // DBUS_SESSION_BUS_ADDRESS=..., for the programs on the bus.
  std::string const& session_variable() const { return m_session_variable; }
  // The display's environment with the session bus in it.
  std::vector<std::string> environment() const;

  private:
  Xvfb const& m_x;
  std::unique_ptr<e2e::PtyProcess> m_session_bus;
  std::unique_ptr<e2e::PtyProcess> m_launcher;
  std::string m_session_variable;
};

}
