// SPDX-License-Identifier: MIT
#include "platform/access/atk/bus_address.h"

#include <sys/un.h>

namespace tav::access::atk {

namespace {

int hex_digit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The value without its %XX escapes; nullopt for a broken escape or a
// nul, escaped or not (a socket's name ends at its first).
std::optional<std::string> unescaped(std::string_view value)
{
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\0')
      return std::nullopt;
    if (value[i] != '%') {
      out.push_back(value[i]);
      continue;
    }
    if (value.size() - i < 3)
      return std::nullopt;
    int const hi = hex_digit(value[i + 1]), lo = hex_digit(value[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
      return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

std::optional<UnixAddress> one_transport(std::string_view transport)
{
  constexpr std::string_view unix_prefix = "unix:";
  if (transport.substr(0, unix_prefix.size()) != unix_prefix)
    return std::nullopt;
  std::string_view rest = transport.substr(unix_prefix.size());
  std::optional<UnixAddress> found;
  while (!rest.empty()) {
    std::size_t const comma = rest.find(',');
    std::string_view const pair = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view {} : rest.substr(comma + 1);
    std::size_t const eq = pair.find('=');
    if (eq == std::string_view::npos)
      return std::nullopt;
    std::string_view const key = pair.substr(0, eq);
    if (key != "path" && key != "abstract")
      continue; // guid= and the like say nothing of where
    auto value = unescaped(pair.substr(eq + 1));
    // One place only: a second path or abstract name makes the transport
    // ambiguous.
    if (!value || value->empty() || found)
      return std::nullopt;
    found = UnixAddress { std::move(*value), key == "abstract" };
  }
  // sockaddr_un's path holds 108 bytes: a path with its nul, or an
  // abstract name after its leading nul.
  if (found && found->path.size() >= sizeof(sockaddr_un::sun_path))
    return std::nullopt;
  return found;
}

}

std::optional<UnixAddress> unix_address(std::string_view address)
{
  while (!address.empty()) {
    std::size_t const semicolon = address.find(';');
    if (auto found = one_transport(address.substr(0, semicolon)))
      return found;
    if (semicolon == std::string_view::npos)
      break;
    address.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

}
