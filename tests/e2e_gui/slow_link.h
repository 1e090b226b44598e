// SPDX-License-Identifier: MIT
// A display reached over TCP through a link whose answers come late: what
// the server sends the program is held back for the delay, as over a long
// link, and what the program sends goes straight on, counted. In front of
// the test's Xvfb, on a port of 127.0.0.1 of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

class SlowLink {
  public:
  // Throws std::runtime_error when no port can be had.
  SlowLink(Xvfb const& x, std::chrono::milliseconds delay);
  ~SlowLink();
  SlowLink(SlowLink const&) = delete;
  SlowLink& operator=(SlowLink const&) = delete;

  // The display for the program: DISPLAY's value.
  std::string const& display() const { return m_display; }
  // The bytes the program has sent the server so far.
  long long sent() const { return m_sent.load(); }

  private:
  void carry();

  std::string m_server_socket;
  std::chrono::milliseconds m_delay;
  int m_listen { -1 };
  std::string m_display;
  std::atomic<long long> m_sent { 0 };
  std::atomic<bool> m_stop { false };
  std::thread m_thread;
};

}
