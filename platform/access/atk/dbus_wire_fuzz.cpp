// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reading of D-Bus messages and addresses, as
// a hostile bus or environment would send them, and checks what must hold
// for any input: no read past the bytes (the sanitizers), a message read
// only whole and at its stated size, no nul inside a string read, and an
// address taken only as a Unix socket name that fits sockaddr_un.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/access/atk/bus_address.h"
#include "platform/access/atk/dbus_wire.h"

namespace {

namespace dbus = tav::access::atk::dbus;

void check(bool holds)
{
  if (!holds)
    std::abort();
}

bool no_nul(std::string const& s)
{
  return s.find('\0') == std::string::npos;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
  std::string_view const bytes(reinterpret_cast<char const*>(data), size);
  auto const whole = dbus::message_size(bytes);
  if (whole && *whole > 0) {
    check(*whole <= dbus::k_most_message);
    if (*whole <= bytes.size()) {
      if (auto const m = dbus::decode(bytes.substr(0, *whole))) {
        for (std::string const* s : { &m->path, &m->interface, &m->member, &m->error_name, &m->sender, &m->signature })
          check(no_nul(*s));
        check(m->strings.size() <= m->signature.size());
        for (std::string const& s : m->strings)
          check(no_nul(s));
        check(m->serial != 0);
      }
    }
  }
  // A message is never read at another size than its own.
  if (!whole || *whole != bytes.size())
    check(!dbus::decode(bytes));
  if (auto const address = tav::access::atk::unix_address(bytes)) {
    check(!address->path.empty() && address->path.size() < 108);
    check(no_nul(address->path));
  }
  return 0;
}
