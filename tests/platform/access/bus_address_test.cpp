// SPDX-License-Identifier: MIT
// Where a D-Bus address says to connect: only a Unix socket by path or
// abstract name is taken; nothing that launches or reaches the network.
#include <gtest/gtest.h>

#include "platform/access/atk/bus_address.h"

namespace tav::testing {

namespace {

using access::atk::unix_address;
using access::atk::UnixAddress;

}

// Runs unix_address over a table and compares the whole optional, so each row fixes both the
// decoded name and whether it is abstract, with nullopt for an address that is not taken. A
// failing row prints its address and the loop goes on.
TEST(BusAddress, OnlyAUnixSocketItCanNameIsTaken)
{
  struct Case {
    std::string address;
    std::optional<UnixAddress> taken;
  };
  // The two long rows sit on either side of the limit: a slash and 106 letters make 107 bytes,
  // which with a closing zero fill Linux's 108-byte sun_path, and one more does not fit. The
  // explicit length 15 keeps the zero inside the string, which would otherwise end at /a.
  Case const cases[] = {
    { "unix:path=/run/user/1000/bus", UnixAddress { "/run/user/1000/bus", false } },
    { "unix:path=/tmp/dbus-x,guid=0123abcd", UnixAddress { "/tmp/dbus-x", false } },
    { "unix:guid=0123abcd,abstract=/tmp/dbus-y", UnixAddress { "/tmp/dbus-y", true } },
    { "unix:path=/tmp/a%2cb%3Dc", UnixAddress { "/tmp/a,b=c", false } },
    { "tcp:host=localhost,port=4;unix:path=/tmp/second", UnixAddress { "/tmp/second", false } },
    { "unix:path=/" + std::string(106, 'a'), UnixAddress { "/" + std::string(106, 'a'), false } },
    { "unix:path=/" + std::string(107, 'a'), std::nullopt },
    { "autolaunch:", std::nullopt },
    { "unixexec:path=/bin/sh", std::nullopt },
    { "launchd:env=X", std::nullopt },
    { "tcp:host=localhost,port=4", std::nullopt },
    { "unix:tmpdir=/tmp", std::nullopt },
    { "unix:path=", std::nullopt },
    { "unix:path=/a,path=/b", std::nullopt },
    { "unix:path=/a,abstract=b", std::nullopt },
    { "unix:path=/a%00b", std::nullopt },
    { std::string("unix:path=/a\0b", 15), std::nullopt },
    { "unix:path=/a%2", std::nullopt },
    { "unix:path=/a%zz", std::nullopt },
    { "unix:path", std::nullopt },
    { "", std::nullopt },
    { ";;;", std::nullopt },
  };
  for (Case const& c : cases)
    EXPECT_EQ(unix_address(c.address), c.taken) << c.address;
}

}
