// SPDX-License-Identifier: MIT
// The few D-Bus messages the program sends and reads itself, before
// anything of GLib is loaded: the questions that find the accessibility
// bus and check that it answers. What comes from a bus is bad input until
// read: every length is checked against what has come and against a bound,
// and a message this program does not read whole is refused, never guessed.
//
// The wire format is D-Bus's own: a 16-byte fixed header
// (byte order, type, flags, version, body length, serial), an array of
// header fields (code and variant), padding to 8 bytes, then the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::access::atk::dbus {

enum class Type : std::uint8_t { Call = 1, Return = 2, Error = 3, Signal = 4 };

// The longest message read; a bus's replies to this program's questions are
// a few hundred bytes.
inline constexpr std::size_t k_most_message = 64 * 1024;

// A method call of string arguments, as this program asks them.
struct Call {
  std::string_view destination;
  std::string_view path;
  std::string_view interface;
  std::string_view member;
  std::vector<std::string_view> args; // each a string ("s")
  // NO_AUTO_START: the bus starts no service to answer it.
  bool no_auto_start { true };
};

// The call as bytes, little-endian, numbered serial.
std::string encode(Call const& call, std::uint32_t serial);

// How much of bytes the first message takes: 0 while its header has not
// all come; nullopt when what came cannot be a message read here.
std::optional<std::size_t> message_size(std::string_view bytes);

// What is read of a message: its header fields, and the body's leading
// string-like arguments (s, o, g) up to the first of another type.
struct Message {
  Type type { Type::Call };
  std::uint32_t serial { 0 };
  std::uint32_t reply_serial { 0 };
  std::string path;
  std::string interface;
  std::string member;
  std::string error_name;
  std::string sender;
  std::string signature;
  std::vector<std::string> strings;
};

// Reads one whole message (message_size's bytes); nullopt when it breaks
// the format anywhere.
std::optional<Message> decode(std::string_view whole);

}
