// SPDX-License-Identifier: MIT
#include "platform/display/program_identity.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tav::display {

namespace {

// Keeps the program's names in fixed buffers of printable ASCII and writes its one-line messages
// to standard error. The program name is made on first use, while the other two stay empty until
// their setters run. A message is joined to the program name in a stack buffer, so nothing is
// allocated on the way.
constexpr std::size_t k_name_limit = 32;

template <std::size_t Limit> struct Name {
  // One byte beyond Limit, so the closing NUL fits even when size equals Limit.
  std::array<char, Limit + 1> bytes {};
  std::size_t size { 0 };

  void assign(std::string_view from) noexcept
  {
    size = std::min(from.size(), Limit);
    for (std::size_t i = 0; i < size; ++i) {
      auto const c = static_cast<unsigned char>(from[i]);
      bytes[i] = c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    bytes[size] = '\0';
  }
  std::string_view view() const noexcept { return { bytes.data(), size }; }
};

Name<k_name_limit> g_application;
// Initialised at compile time, so an id set before main is not wiped by a later initialiser.
Name<k_desktop_id_limit> g_desktop_id;

bool printable(unsigned char c)
{
  return c >= 0x20 && c < 0x7f;
}

}

std::string_view program_name() noexcept
{
  // glibc keeps argv[0]'s base name from before main; the name is made
  // once, and only read after.
  static Name<k_name_limit> const name = [] {
    Name<k_name_limit> n;
    std::string_view const given = program_invocation_short_name ? program_invocation_short_name : "";
    n.assign(given.empty() ? std::string_view { "program" } : given);
    return n;
  }();
  return name.view();
}

std::string_view application_name() noexcept
{
  return g_application.view();
}

void set_application_name(std::string_view name) noexcept
{
  g_application.assign(name);
}

std::string_view desktop_id() noexcept
{
  return g_desktop_id.view();
}

void set_desktop_id(std::string_view id) noexcept
{
  g_desktop_id.assign(id);
}

std::size_t make_message_line(std::string_view program, std::string_view message, char* out) noexcept
{
  constexpr std::string_view ellipsis = "...";
  // Room for the text: the newline is always written.
  std::size_t const room = k_message_limit - 1;
  std::size_t n = 0;
  // Checks no bounds: the cut name, at most 34 bytes with ": ", and the limit below keep it within
  // out.
  auto put = [&](std::string_view piece) {
    std::copy(piece.begin(), piece.end(), out + n);
    n += piece.size();
  };
  put(program.substr(0, k_name_limit));
  put(": ");
  std::size_t whole = n;
  // Measures the uncut line first: "a" and a tab add 1 + 4 = 5.
  for (char c : message)
    whole += printable(static_cast<unsigned char>(c)) ? 1 : 4;
  // Only a message that does not fit needs the room for the ellipsis.
  std::size_t const limit = whole <= room ? room : room - ellipsis.size();
  for (char c : message) {
    auto const byte = static_cast<unsigned char>(c);
    char const escaped[4] = { '\\', 'x', "0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15] };
    std::string_view const piece = printable(byte) ? std::string_view { &c, 1 } : std::string_view { escaped, 4 };
    // Stops before a piece that would not fit whole, so no escape is split; a cut text ends by
    // byte 236, leaving three for the dots.
    if (n + piece.size() > limit)
      break;
    put(piece);
  }
  if (whole > room)
    put(ellipsis);
  out[n++] = '\n';
  return n;
}

void say(std::string_view message) noexcept
{
  char line[k_message_limit];
  // The write may change errno, which the caller may still want to read.
  int const saved = errno;
  std::size_t const size = make_message_line(program_name(), message, line);
  ssize_t const written = ::write(STDERR_FILENO, line, size);
  (void)written;
  errno = saved;
}

}
