// SPDX-License-Identifier: MIT
// Who the program is, as the program itself says it: the name it was
// started under (for the lines it writes on standard error) and the
// application's name (the first window class it registers), which the
// presenters show where a desktop or a terminal names the program. The
// platform writes no name of its own anywhere.
#pragma once

#include <cstddef>
#include <string_view>

namespace tav::display {

// The longest line say() writes, its newline included: an environment
// variable of any length makes a line a reader can still take in.
inline constexpr std::size_t k_message_limit = 240;

// The base name the program was started under (argv[0]'s), with every byte
// outside printable ASCII shown as '?', at most 32 bytes; "program" when
// it was started under no name at all.
std::string_view program_name() noexcept;

// The application's name: the class it registered first, until then empty.
std::string_view application_name() noexcept;
void set_application_name(std::string_view name) noexcept;

// The freedesktop application id: the desktop entry's file name without
// ".desktop", which a desktop matches a window to its entry and its icon
// by (X's WM_CLASS class, Wayland's app_id). The program's link gives it
// before main; empty where nothing did (the tests), and then the
// application's name stands in for it.
inline constexpr std::size_t k_desktop_id_limit = 128;
std::string_view desktop_id() noexcept;
void set_desktop_id(std::string_view id) noexcept;

// Writes "<program>: <message>" and a newline on standard error in one
// write, never longer than k_message_limit: bytes outside printable ASCII
// shown as \xNN, a message that does not fit cut short with "...". It
// allocates nothing, so it still speaks when the memory has run out.
void say(std::string_view message) noexcept;

// The same line, made into out (at least k_message_limit bytes); returns
// its length. What say() writes, for the tests.
std::size_t make_message_line(std::string_view program, std::string_view message, char* out) noexcept;

}
