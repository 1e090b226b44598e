// SPDX-License-Identifier: MIT
// The control sequences the terminal presenter writes itself rather than
// through curses: mouse reporting, the window title and its stack, and the
// fixed sequence that a dying process writes to give the terminal back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav::display::terminal {

// Button presses and releases, reported in the SGR encoding, which has no
// limit on the column and row.
inline constexpr std::string_view mouse_on_sequence = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view mouse_off_sequence = "\x1b[?1006l\x1b[?1000l";

// Saves the terminal's own title (and icon name) before the program sets one,
// and brings it back.
inline constexpr std::string_view title_push_sequence = "\x1b[22;0t";
inline constexpr std::string_view title_pop_sequence = "\x1b[23;0t";

enum class TextEncoding : std::uint8_t { Utf8, Ascii };

// Sets the window title. The title is code page 850 bytes; each byte becomes
// its glyph, so no byte of the title can end the sequence or start another.
std::string title_sequence(std::string_view title, TextEncoding encoding);

enum class TerminfoFlag : std::uint8_t { Absent, Present };

// Whether the terminal understands the xterm title and mouse sequences: its
// entry says so (XT, or a status line through tsl), or its name is one of the
// families that do.
bool is_xterm_like(std::string_view term, TerminfoFlag xt, TerminfoFlag tsl);

// A terminfo string without its padding ($<5>, $<2*/>), which only tputs
// understands; written as it is, the padding would show as text.
std::string without_padding(std::string_view capability);

enum class MouseReporting : std::uint8_t { Off, On };
enum class TitleStack : std::uint8_t { Untouched, Pushed };

// The terminfo strings and states a restore sequence is built from; empty
// strings are capabilities the terminal does not have.
struct RestoreParts {
  std::string exit_keypad; // rmkx
  std::string exit_attributes; // sgr0
  std::string normal_cursor; // cnorm
  std::string move_to_last_line; // cup to the last row, first column
  std::string exit_alternate_screen; // rmcup
  // clear, on a terminal without an alternate screen: what the program drew
  // would otherwise stay above the shell's prompt.
  std::string clear_screen;
  MouseReporting mouse { MouseReporting::Off };
  TitleStack title { TitleStack::Untouched };
};

// What a signal handler writes before the process dies: the program's modes
// off in the reverse of the order they were set, padding removed.
std::string restore_sequence(RestoreParts const& parts);

}
