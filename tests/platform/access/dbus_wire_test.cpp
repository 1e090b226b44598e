// SPDX-License-Identifier: MIT
// The program's own reading of D-Bus messages: what a bus sends is bad
// input until read, so every broken length, string and type is refused, in
// either byte order, and nothing past the message is read.
#include <gtest/gtest.h>

#include <functional>

#include "platform/access/atk/dbus_wire.h"
#include "tests/platform/access/dbus_fake.h"

namespace tav::testing {

namespace {

namespace dbus = access::atk::dbus;
using dbus_fake::bytes_of;
using dbus_fake::Sent;

Sent an_address_reply(bool big = false)
{
  return { 2, 9, 3, ":1.7", {}, {}, "s", { "unix:path=/run/user/1000/at-spi/bus" }, {}, big };
}

// Sets the 32-bit word at the offset in the message's byte order.
void set_word(std::string& bytes, std::size_t at, std::uint32_t v)
{
  bool const big = bytes[0] == 'B';
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * (big ? 3 - i : i)));
}

}

TEST(DbusWire, ACallReadsBackAsItWasAsked)
{
  dbus::Call const call { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
    { "type='signal'", "" }, true };
  std::string const bytes = dbus::encode(call, 5);
  ASSERT_EQ(dbus::message_size(bytes), bytes.size());
  EXPECT_EQ(bytes[2], 0x2) << "NO_AUTO_START";
  auto const m = dbus::decode(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, dbus::Type::Call);
  EXPECT_EQ(m->serial, 5u);
  EXPECT_EQ(m->path, "/org/freedesktop/DBus");
  EXPECT_EQ(m->interface, "org.freedesktop.DBus");
  EXPECT_EQ(m->member, "AddMatch");
  EXPECT_EQ(m->signature, "ss");
  EXPECT_EQ(m->strings, (std::vector<std::string> { "type='signal'", "" }));
}

TEST(DbusWire, RepliesReadTheSameInEitherByteOrder)
{
  for (bool const big : { false, true }) {
    std::string const bytes = bytes_of(an_address_reply(big));
    ASSERT_EQ(dbus::message_size(bytes), bytes.size()) << big;
    auto const m = dbus::decode(bytes);
    ASSERT_TRUE(m) << big;
    EXPECT_EQ(m->type, dbus::Type::Return);
    EXPECT_EQ(m->serial, 9u);
    EXPECT_EQ(m->reply_serial, 3u);
    EXPECT_EQ(m->sender, ":1.7");
    EXPECT_EQ(m->strings, std::vector<std::string> { "unix:path=/run/user/1000/at-spi/bus" });
  }
}

TEST(DbusWire, TheBodyIsReadUpToItsFirstArgumentOfAnotherType)
{
  // PropertiesChanged (sa{sv}as): the interface is read, the rest is not.
  Sent s { 4, 3, 0, ":1.7", "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as", { "org.a11y.Status" },
    {}, false };
  std::string bytes = bytes_of(s);
  // The dictionary and the list, both empty: an array's length each (the
  // first already 8-aligned for its entries), after the string's 20 bytes.
  bytes.append(8, '\0');
  set_word(bytes, 4, 20 + 8);
  auto const m = dbus::decode(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->strings, std::vector<std::string> { "org.a11y.Status" });
}

TEST(DbusWire, WhatBreaksTheFormatIsRefused)
{
  struct Case {
    char const* name;
    std::function<void(std::string&)> spoil;
  };
  std::string const good = bytes_of(an_address_reply());
  // The body's string: its length word, after the 8-aligned header.
  std::size_t const body = good.size() - (4 + 35 + 1);
  Case const cases[] = {
    { "no byte order", [](std::string& b) { b[0] = 'x'; } },
    { "another version", [](std::string& b) { b[3] = 2; } },
    { "no such type", [](std::string& b) { b[1] = 9; } },
    { "serial 0", [](std::string& b) { set_word(b, 8, 0); } },
    { "a body longer than sent", [](std::string& b) { set_word(b, 4, 200); } },
    { "a body of 4 GB", [](std::string& b) { set_word(b, 4, 0xFFFFFFFF); } },
    { "fields of 4 GB", [](std::string& b) { set_word(b, 12, 0xFFFFFFF0); } },
    { "fields shorter than they are", [](std::string& b) { set_word(b, 12, 8); } },
    { "a string past the body", [body](std::string& b) { set_word(b, body, 1000); } },
    { "a string without its nul", [](std::string& b) { b.back() = 'x'; } },
    { "a nul inside a string", [body](std::string& b) { b[body + 8] = '\0'; } },
    { "a field of a variant type", [](std::string& b) { b[17] = 1, b[18] = 'v'; } },
    { "a reply to no call", [](std::string& b) { set_word(b, 20, 0); } },
    { "one byte short", [](std::string& b) { b.pop_back(); } },
    { "one byte more", [](std::string& b) { b.push_back('\0'); } },
  };
  ASSERT_TRUE(dbus::decode(good));
  for (Case const& c : cases) {
    std::string bytes = good;
    c.spoil(bytes);
    EXPECT_FALSE(dbus::decode(bytes)) << c.name;
  }
}

TEST(DbusWire, TheSizeIsKnownOnceTheFixedHeaderHasCome)
{
  std::string const good = bytes_of(an_address_reply());
  for (std::size_t n = 0; n < 16; ++n)
    EXPECT_EQ(dbus::message_size(good.substr(0, n)), 0u) << n;
  EXPECT_EQ(dbus::message_size(good.substr(0, 16)), good.size());
  std::string huge = good;
  set_word(huge, 4, static_cast<std::uint32_t>(dbus::k_most_message));
  EXPECT_EQ(dbus::message_size(huge), std::nullopt) << "longer than any answer read";
}

}
