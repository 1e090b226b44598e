// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminal_sequences.h"

#include <cctype>

#include "platform/display/codepage/code_page.h"

namespace tav::display::terminal {

// Builds terminal control sequences as strings and judges from terminfo flags and the name whether
// xterm ones apply. Nothing here writes to the terminal or keeps state, so callers choose when to
// send a result. A restore sequence passes its terminfo strings through the padding filter; its
// mouse and title parts go in unchanged.
std::string title_sequence(std::string_view title, TextEncoding encoding)
{
  std::string out = "\x1b]2;";
  for (char c : title) {
    auto const byte = static_cast<std::uint8_t>(c);
    if (encoding == TextEncoding::Utf8)
      codepage::append_utf8(out, codepage::unicode_glyph(byte));
    else
      out.push_back(codepage::ascii_glyph(byte));
  }
  out.push_back('\a');
  return out;
}

bool is_xterm_like(std::string_view term, TerminfoFlag xt, TerminfoFlag tsl)
{
  if (xt == TerminfoFlag::Present || tsl == TerminfoFlag::Present)
    return true;
  // Matched as a prefix, so "xterm-256color" counts as xterm.
  for (std::string_view family : { "xterm", "screen", "tmux", "rxvt" }) {
    if (term.starts_with(family))
      return true;
  }
  return false;
}

std::string without_padding(std::string_view capability)
{
  std::string out;
  out.reserve(capability.size());
  size_t i = 0;
  while (i < capability.size()) {
    if (capability.compare(i, 2, "$<") == 0) {
      auto const close = capability.find_first_not_of("0123456789.*/", i + 2);
      // Text such as "$<>", "$<*>" or an unclosed "$<5" fails this test and is copied through.
      bool const is_padding = close != std::string_view::npos && close > i + 2 && capability[close] == '>'
          && (std::isdigit(static_cast<unsigned char>(capability[i + 2])) || capability[i + 2] == '.');
      if (is_padding) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(capability[i]);
    ++i;
  }
  return out;
}

std::string restore_sequence(RestoreParts const& parts)
{
  std::string out;
  if (parts.mouse == MouseReporting::On)
    out += mouse_off_sequence;
  if (parts.title == TitleStack::Pushed)
    out += title_pop_sequence;
  // The clear goes last because it also homes the cursor; before the move, it would leave the
  // cursor on the last row.
  for (std::string const* part : { &parts.exit_keypad, &parts.exit_attributes, &parts.normal_cursor,
           &parts.move_to_last_line, &parts.exit_alternate_screen, &parts.clear_screen })
    out += without_padding(*part);
  return out;
}

}
