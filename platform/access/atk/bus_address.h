// SPDX-License-Identifier: MIT
// Where a D-Bus address says to connect, as D-Bus writes its addresses:
// transports separated by ';', each "name:key=value,...", the
// values with %XX escapes. Only the two kinds this program connects to
// without help are taken: a Unix socket by path, or in the abstract
// namespace. Nothing is launched for an address ("autolaunch:",
// "unixexec:", "launchd:") and no network is reached ("tcp:").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav::access::atk {

struct UnixAddress {
  std::string path; // a file's path, or the abstract name without its leading nul
  bool abstract { false };
  friend bool operator==(UnixAddress const&, UnixAddress const&) = default;
};

// The first transport of the address that is a Unix socket this program
// can name (sockaddr_un's 107 bytes); nullopt when none is.
std::optional<UnixAddress> unix_address(std::string_view address);

}
