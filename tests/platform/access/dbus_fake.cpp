// SPDX-License-Identifier: MIT
#include "tests/platform/access/dbus_fake.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/access/atk/dbus_wire.h"

namespace tav::testing::dbus_fake {

namespace {

// Writes D-Bus messages as raw bytes and serves them from a Unix socket on a thread. bytes_of lays
// a message out through an Out buffer, which does the alignment and the byte order. The FakeBus
// thread hands its script all that a connection has sent so far and sends back what the script
// returns. The script made by a_bus cuts that history into messages with the program's own
// message_size and decode, and answers through bytes_of. The destructor wakes the thread through a
// pipe and joins it.
class Out {
  public:
  explicit Out(bool big)
      : m_big(big)
  {
  }
  void byte(std::uint8_t b) { m_s.push_back(static_cast<char>(b)); }
  // Alignment counts from the start of the buffer, so a message has to begin at offset 0: at
  // length 13, pad(8) adds three zeros.
  void pad(std::size_t to)
  {
    while (m_s.size() % to)
      byte(0);
  }
  void u32(std::uint32_t v)
  {
    pad(4);
    // The value 1 comes out as 0 0 0 1 when big and as 1 0 0 0 when little.
    for (int i = 0; i < 4; ++i)
      byte(static_cast<std::uint8_t>(v >> (8 * (m_big ? 3 - i : i))));
  }
  void set_u32(std::size_t at, std::uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      m_s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * (m_big ? 3 - i : i)));
  }
  void str(std::string const& s)
  {
    u32(static_cast<std::uint32_t>(s.size()));
    m_s += s;
    byte(0);
  }
  void sig(std::string const& s)
  {
    byte(static_cast<std::uint8_t>(s.size()));
    m_s += s;
    byte(0);
  }
  std::string& s() { return m_s; }

  private:
  bool m_big;
  std::string m_s;
};

}

std::string bytes_of(Sent const& m)
{
  Out o(m.big);
  o.byte(m.big ? 'B' : 'l');
  o.byte(m.type);
  o.byte(0);
  o.byte(1);
  // Offsets 4 and 12 hold zero until the lengths of the body and the fields are known; set_u32
  // fills them in at the end.
  o.u32(0);
  o.u32(m.serial);
  o.u32(0);
  std::size_t const fields = o.s().size();
  auto field = [&](std::uint8_t code, char type, std::string const& value) {
    o.pad(8);
    o.byte(code);
    o.sig(std::string(1, type));
    if (type == 'g')
      o.sig(value);
    else
      o.str(value);
  };
  if (m.reply_serial) {
    o.pad(8);
    o.byte(5);
    o.sig("u");
    o.u32(m.reply_serial);
  }
  if (!m.sender.empty())
    field(7, 's', m.sender);
  if (!m.interface.empty())
    field(2, 's', m.interface);
  if (!m.member.empty())
    field(3, 's', m.member);
  if (!m.error_name.empty())
    field(4, 's', m.error_name);
  if (!m.signature.empty())
    field(8, 'g', m.signature);
  // The fields' length leaves out the padding before the body: fields from 16 to 61 count 45,
  // though the body starts at 64.
  std::size_t const fields_end = o.s().size();
  o.pad(8);
  std::size_t const body = o.s().size();
  for (std::string const& s : m.strings)
    o.str(s);
  o.set_u32(4, static_cast<std::uint32_t>(o.s().size() - body));
  o.set_u32(12, static_cast<std::uint32_t>(fields_end - fields));
  return o.s();
}

FakeBus::FakeBus(Script script)
    : m_script(std::move(script))
{
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrine-fake-bus-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("no directory for the fake bus");
  m_dir = pattern;
  std::string const path = m_dir + "/bus";
  m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un sa {};
  sa.sun_family = AF_UNIX;
  std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
      || ::listen(m_listener, 8) != 0 || ::pipe(m_wake) != 0)
    throw std::runtime_error("no fake bus");
  m_address = "unix:path=" + path + ",guid=0123456789abcdef0123456789abcdef";
  m_thread = std::thread([this] {
    std::vector<int> clients;
    std::vector<std::string> received;
    std::vector<bool> ended;
    for (;;) {
      std::vector<pollfd> fds { { m_wake[0], POLLIN, 0 }, { m_listener, POLLIN, 0 } };
      // A negative descriptor makes poll skip an ended client, while fds[2 + i] still belongs to
      // client i.
      for (std::size_t i = 0; i < clients.size(); ++i)
        fds.push_back({ ended[i] ? -1 : clients[i], POLLIN, 0 });
      if (::poll(fds.data(), fds.size(), -1) < 0)
        continue;
      if (fds[0].revents)
        break;
      if (fds[1].revents & POLLIN) {
        int const c = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          clients.push_back(c);
          received.emplace_back();
          ended.push_back(false);
          // A turn before anything has come: a bus that speaks first.
          Turn const t = m_script(clients.size() - 1, {});
          // Without MSG_NOSIGNAL, a client that has already closed its end could kill the test
          // program with SIGPIPE.
          if (!t.send.empty())
            (void)!::send(c, t.send.data(), t.send.size(), MSG_NOSIGNAL);
          if (t.hang_up) {
            ::shutdown(c, SHUT_RDWR);
            ended.back() = true;
          }
        }
      }
      // The clients that were polled: one taken just now is read next round.
      for (std::size_t i = 0; i + 2 < fds.size(); ++i) {
        if (ended[i] || !(fds[2 + i].revents & (POLLIN | POLLHUP)))
          continue;
        char buf[4096];
        ssize_t const n = ::read(clients[i], buf, sizeof buf);
        if (n <= 0) {
          ended[i] = true;
          continue;
        }
        received[i].append(buf, static_cast<std::size_t>(n));
        Turn const t = m_script(i, received[i]);
        if (!t.send.empty())
          (void)!::send(clients[i], t.send.data(), t.send.size(), MSG_NOSIGNAL);
        if (t.hang_up) {
          ::shutdown(clients[i], SHUT_RDWR);
          ended[i] = true;
        }
      }
    }
    for (int c : clients)
      ::close(c);
  });
}

FakeBus::~FakeBus()
{
  (void)!::write(m_wake[1], "x", 1);
  // The thread polls the pipe and the listener and closes the clients itself, so the rest is
  // closed only after it has ended.
  m_thread.join();
  ::close(m_wake[0]);
  ::close(m_wake[1]);
  ::close(m_listener);
  std::filesystem::remove_all(m_dir);
}

FakeBus::Script a_bus(std::function<std::string(std::uint32_t serial, std::string const& member)> answer)
{
  // What of each client's bytes has been answered, kept across turns.
  auto answered = std::make_shared<std::map<std::size_t, std::size_t>>();
  return [answer, answered](std::size_t client, std::string const& got) -> FakeBus::Turn {
    std::size_t const begin = got.find("BEGIN\r\n");
    if (begin == std::string::npos)
      return {};
    std::string send;
    std::size_t& done = (*answered)[client];
    // Zero means not yet greeted. A stored offset is at least 7, the length of BEGIN with its line
    // end, so OK is sent once per client, and only after BEGIN has come.
    std::size_t at = done ? done : begin + 7;
    if (!done)
      send = "OK 0123456789abcdef0123456789abcdef\r\n";
    for (;;) {
      std::string_view const rest = std::string_view(got).substr(at);
      auto const size = access::atk::dbus::message_size(rest);
      // A message still incomplete is left for a later turn, when got holds more; a size of zero
      // would loop without moving on.
      if (!size || *size == 0 || *size > rest.size())
        break;
      auto const m = access::atk::dbus::decode(rest.substr(0, *size));
      // Moved before the check below, so a message that does not decode is passed over and not met
      // again.
      at += *size;
      if (!m)
        continue;
      if (m->member == "Hello")
        send += bytes_of({ 2, 1, m->serial, "org.freedesktop.DBus", {}, {}, "s", { ":1.42" }, {}, false });
      else
        send += answer(m->serial, m->member);
    }
    done = at;
    return { send, false };
  };
}

}
