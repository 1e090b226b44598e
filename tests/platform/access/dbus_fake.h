// SPDX-License-Identifier: MIT
// A bus's side of D-Bus, for the tests of the program's own client: the
// messages a bus sends, written byte by byte in either byte order (so that
// a test can also break them), and a Unix socket that plays a scripted bus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tav::testing::dbus_fake {

struct Sent {
  std::uint8_t type { 2 }; // a method return
  std::uint32_t serial { 7 };
  std::uint32_t reply_serial { 1 };
  std::string sender { "org.freedesktop.DBus" };
  std::string interface;
  std::string member;
  std::string signature;
  std::vector<std::string> strings; // the body, all of type s
  std::string error_name;
  bool big { false };
};

std::string bytes_of(Sent const& m);

// A listening Unix socket in a directory of its own, whose connections
// are served by the script on a thread of the fake's: it is given the
// connection's number (from 0, in the order they came) and what the client
// has sent on it so far, and says what to send back (empty: nothing yet)
// and whether to hang up after.
class FakeBus {
  public:
  struct Turn {
    std::string send;
    bool hang_up { false };
  };
  using Script = std::function<Turn(std::size_t client, std::string const& received)>;

  explicit FakeBus(Script script);
  ~FakeBus();
  FakeBus(FakeBus const&) = delete;
  FakeBus& operator=(FakeBus const&) = delete;

  std::string const& address() const { return m_address; }

  private:
  Script m_script;
  std::string m_dir;
  std::string m_address;
  int m_listener { -1 };
  int m_wake[2] { -1, -1 };
  std::thread m_thread;
};

// The script of a bus that takes the client: OK to the authentication, the
// answer to Hello, and then, for each call that has come, answer(serial,
// member) (empty: none).
FakeBus::Script a_bus(std::function<std::string(std::uint32_t serial, std::string const& member)> answer);

}
