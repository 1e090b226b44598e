// SPDX-License-Identifier: MIT
// One conversation with a D-Bus bus on a Unix socket, never blocking: the
// program's few questions before anything of GLib is loaded, served from
// the window system's wait. The socket's owner must be this user or the
// system's (SO_PEERCRED, as D-Bus servers check their clients): a socket
// named by another user's program is not talked to. The authentication
// (SASL EXTERNAL: the process's user id, which the bus reads from the
// socket's credentials), BEGIN and Hello are sent at once, as D-Bus allows,
// and every call after them; the answers are read as they come.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/access/atk/dbus_wire.h"

namespace tav::access::atk {

class BusTalk final {
  public:
  BusTalk() = default;
  ~BusTalk();
  BusTalk(BusTalk const&) = delete;
  BusTalk& operator=(BusTalk const&) = delete;

  // Connects to the address's Unix socket and sends the greeting; false,
  // with why(), when it cannot.
  bool start(std::string_view address);
  // Queues a call; its serial, which its answer's reply_serial names.
  std::uint32_t call(dbus::Call const& call);

  // The socket, for the wait: readable always, writable while bytes wait
  // to go. Nothing once the conversation has ended.
  void prepare(std::vector<pollfd>& fds) const;
  // Serves what poll() saw on the socket: sends what waits, reads what
  // came, and appends each message after Hello's answer to came. False once
  // the conversation has ended (why() says why, in a few words).
  bool serve(pollfd const& fd, std::vector<dbus::Message>& came);

  // Hello has been answered: the bus speaks D-Bus and takes this program.
  bool answered() const { return m_answered; }
  bool running() const { return m_fd >= 0; }
  // The socket, or -1 once the conversation has ended.
  int descriptor() const { return m_fd; }
  std::string const& why() const { return m_why; }

  private:
  bool fail(std::string why);
  bool send();
  bool receive(std::vector<dbus::Message>& came);

  int m_fd { -1 };
  std::string m_out;
  std::string m_in;
  bool m_authenticated { false };
  bool m_answered { false };
  std::uint32_t m_serial { 0 };
  std::string m_why;
};

}
