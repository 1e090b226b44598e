// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/slow_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tav::e2e_gui {

namespace {

// One write to a socket may take only part of the block: if 40000 of 65536 bytes go, the next
// round sends the other 25536. On false, part of the block may already have gone.
bool write_all(int fd, char const* data, std::size_t size)
{
  while (size > 0) {
    ssize_t const n = ::write(fd, data, size);
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One program's connection: its socket, the server's, and what the server
// said that is still on its way.
struct Pair {
  // A socket left at -1 was never opened, and the destructor passes over it.
  int client { -1 };
  int server { -1 };
  struct Late {
    Clock::time_point due;
    std::string bytes;
  };
  std::deque<Late> late;
  ~Pair()
  {
    if (client >= 0)
      ::close(client);
    if (server >= 0)
      ::close(server);
  }
};

}

// The display's name starts with a colon, which is cut off: ":99" gives the socket
// /tmp/.X11-unix/X99.
SlowLink::SlowLink(Xvfb const& x, std::chrono::milliseconds delay)
    : m_server_socket("/tmp/.X11-unix/X" + x.display().substr(1))
    , m_delay(delay)
{
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A display number of its own: the first free port from 6000 + 200.
  for (int number = 200; number < 400 && m_display.empty(); ++number) {
    at.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
      m_display = "127.0.0.1:" + std::to_string(number);
  }
  // The destructor does not run when the constructor throws, so the socket is closed here.
  if (m_display.empty() || ::listen(m_listen, 8) != 0) {
    ::close(m_listen);
    throw std::runtime_error("no port for the slow link");
  }
  // Started last: carry() uses the listening socket, the server's path and the delay, which must
  // be set by then.
  m_thread = std::thread([this] { carry(); });
}

SlowLink::~SlowLink()
{
  // The thread is joined before the socket it polls is closed. It sees the flag within about 20 ms
  // when idle, and its connections close as carry() returns.
  m_stop = true;
  m_thread.join();
  ::close(m_listen);
}

void SlowLink::carry()
{
  std::vector<std::unique_ptr<Pair>> pairs;
  char buf[65536];
  while (!m_stop) {
    std::vector<pollfd> fds { { m_listen, POLLIN, 0 } };
    for (auto const& p : pairs) {
      fds.push_back({ p->client, POLLIN, 0 });
      fds.push_back({ p->server, POLLIN, 0 });
    }
    // At most 20 ms, so that m_stop is noticed; less when an answer is due sooner: 7 ms left gives
    // 7, an overdue one 0.
    int timeout = 20;
    auto const now = Clock::now();
    for (auto const& p : pairs) {
      if (!p->late.empty()) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(p->late.front().due - now).count();
        timeout = std::min(timeout, static_cast<int>(std::max<long long>(0, left)));
      }
    }
    ::poll(fds.data(), fds.size(), timeout);
    // Only the connections polled are served this time round.
    std::size_t const polled = pairs.size();
    if (fds[0].revents & POLLIN) {
      auto pair = std::make_unique<Pair>();
      pair->client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      pair->server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un where {};
      where.sun_family = AF_UNIX;
      std::strncpy(where.sun_path, m_server_socket.c_str(), sizeof where.sun_path - 1);
      if (pair->client >= 0 && ::connect(pair->server, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0)
        pairs.push_back(std::move(pair));
    }
    std::vector<bool> gone(pairs.size(), false);
    for (std::size_t i = 0; i < polled; ++i) {
      Pair& p = *pairs[i];
      // Entry 0 is the listening socket, so connection i has entries 1 + 2i and 2 + 2i. One
      // accepted this round has none yet.
      short const from_client = fds[1 + 2 * i].revents;
      short const from_server = fds[2 + 2 * i].revents;
      if (from_client & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t const n = ::read(p.client, buf, sizeof buf);
        if (n <= 0 || !write_all(p.server, buf, static_cast<std::size_t>(n)))
          gone[i] = true;
        else
          m_sent += n;
      }
      if (from_server & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t const n = ::read(p.server, buf, sizeof buf);
        if (n <= 0)
          gone[i] = true;
        else
          p.late.push_back({ Clock::now() + m_delay, std::string(buf, static_cast<std::size_t>(n)) });
      }
      // Every answer waits the same delay, so the queue is in order of due time and looking at its
      // front is enough.
      while (!gone[i] && !p.late.empty() && p.late.front().due <= Clock::now()) {
        if (!write_all(p.client, p.late.front().bytes.data(), p.late.front().bytes.size()))
          gone[i] = true;
        p.late.pop_front();
      }
    }
    // From the back, so that an erase does not shift the connections still to be checked away from
    // their flags.
    for (std::size_t i = pairs.size(); i-- > 0;)
      if (gone[i])
        pairs.erase(pairs.begin() + static_cast<long>(i));
  }
}

}
