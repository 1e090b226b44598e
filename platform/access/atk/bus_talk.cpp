// SPDX-License-Identifier: MIT
#include "platform/access/atk/bus_talk.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/access/atk/bus_address.h"

namespace tav::access::atk {

namespace {

// The authentication's answer is one line: "OK" and the server's id.
constexpr std::size_t k_most_line = 512;

// start() queues this first, so it carries serial 1, the number receive() waits for before it
// hands out messages.
constexpr dbus::Call k_hello { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {},
  true };

// AUTH EXTERNAL's argument: the user id in decimal, each digit as two hex
// digits.
std::string external_auth()
{
  char uid[24];
  std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(::geteuid()));
  // The protocol opens with a nul byte, added as a counted string because a literal would end at
  // it. The digits then go out as character codes: user 1000 becomes 31303030.
  std::string line = std::string(1, '\0') + "AUTH EXTERNAL ";
  for (char const* p = uid; *p; ++p) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*p));
    line += hex;
  }
  return line + "\r\nBEGIN\r\n";
}

}

BusTalk::~BusTalk()
{
  if (m_fd >= 0)
    ::close(m_fd);
}

// Ends the conversation and returns false, so that callers can return its result directly. With
// m_fd at -1, running() turns false and prepare() adds nothing.
bool BusTalk::fail(std::string why)
{
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
  m_out.clear();
  m_in.clear();
  m_why = std::move(why);
  return false;
}

// Meant for one call per object: fail() resets neither the serial nor the two flags, and receive()
// expects Hello under serial 1.
bool BusTalk::start(std::string_view address)
{
  auto const where = unix_address(address);
  if (!where)
    return fail("it names no Unix socket");
  sockaddr_un sa {};
  sa.sun_family = AF_UNIX;
  std::size_t const skip = where->abstract ? 1 : 0;
  // An abstract name follows a nul byte, which the zeroed structure already holds. The length is
  // not checked here: unix_address() must give a name that fits sun_path.
  std::memcpy(sa.sun_path + skip, where->path.data(), where->path.size());
  // A path counts its closing nul; an abstract name must not, since there each counted byte
  // belongs to the name. With sun_path at offset 2, /run/bus gives 2+0+8+1 = 11, and an abstract
  // name of three bytes gives 2+1+3 = 6.
  auto const length
      = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + where->path.size() + (where->abstract ? 0 : 1));
  m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_fd < 0)
    return fail(errno == EMFILE || errno == ENFILE ? "too many files open" : std::strerror(errno));
  // A Unix socket connects at once or not at all: EAGAIN is a listener
  // whose queue is full, which takes no one.
  if (::connect(m_fd, reinterpret_cast<sockaddr const*>(&sa), length) != 0)
    return fail(errno == EAGAIN ? "it takes no connection" : std::strerror(errno));
  ucred peer {};
  socklen_t peer_size = sizeof peer;
  if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) != 0)
    return fail("its owner is unknown");
  if (peer.uid != ::geteuid() && peer.uid != 0)
    return fail("it belongs to another user");
  m_out = external_auth();
  call(k_hello);
  return true;
}

std::uint32_t BusTalk::call(dbus::Call const& c)
{
  ++m_serial;
  // After the end the serial still advances but nothing is queued, so no answer will come for it.
  if (m_fd >= 0)
    m_out += dbus::encode(c, m_serial);
  return m_serial;
}

void BusTalk::prepare(std::vector<pollfd>& fds) const
{
  // Asking for POLLOUT with nothing to send would make poll() return at once, over and over.
  if (m_fd >= 0)
    fds.push_back({ m_fd, static_cast<short>(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0 });
}

bool BusTalk::send()
{
  while (!m_out.empty()) {
    // It may take part of the bytes; the rest waits for the next POLLOUT. MSG_NOSIGNAL turns a
    // closed peer into an error instead of a SIGPIPE.
    ssize_t const n = ::send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL);
    if (n < 0)
      return errno == EAGAIN || errno == EINTR ? true : fail(std::strerror(errno));
    m_out.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

bool BusTalk::receive(std::vector<dbus::Message>& came)
{
  char buf[4096];
  for (;;) {
    ssize_t const n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n == 0)
      return fail("it hung up");
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR)
        break;
      return fail(std::strerror(errno));
    }
    m_in.append(buf, static_cast<std::size_t>(n));
    if (!m_authenticated) {
      std::size_t const end = m_in.find("\r\n");
      if (end == std::string::npos) {
        if (m_in.size() > k_most_line)
          return fail("it answers the authentication with no line");
        continue;
      }
      if (m_in.compare(0, 3, "OK ") != 0)
        return fail("it refuses this user");
      m_authenticated = true;
      // What follows the line may already be the start of Hello's answer, so it stays for the loop
      // below.
      m_in.erase(0, end + 2);
    }
    for (;;) {
      auto const size = dbus::message_size(m_in);
      if (!size)
        return fail("it sends what is not D-Bus");
      if (*size == 0 || *size > m_in.size())
        break;
      auto message = dbus::decode(std::string_view(m_in).substr(0, *size));
      m_in.erase(0, *size);
      if (!message)
        return fail("it sends what is not D-Bus");
      if (!m_answered) {
        if (message->reply_serial != 1)
          continue; // nothing is said to a connection before its Hello
        if (message->type != dbus::Type::Return || message->sender != "org.freedesktop.DBus")
          return fail("it does not take this program");
        m_answered = true;
        continue;
      }
      came.push_back(std::move(*message));
    }
  }
  return true;
}

bool BusTalk::serve(pollfd const& fd, std::vector<dbus::Message>& came)
{
  if (m_fd < 0 || fd.fd != m_fd)
    return m_fd >= 0;
  if ((fd.revents & POLLOUT) && !send())
    return false;
  // A hang-up or error is read too: recv() yields the bytes still queued, then the reason for the
  // end.
  if (fd.revents & (POLLIN | POLLHUP | POLLERR))
    return receive(came);
  return true;
}

}
