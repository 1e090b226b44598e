// SPDX-License-Identifier: MIT
// The emulated terminal's screen as an SVG picture: a rectangle for each run
// of cells that share a background colour, a text element for each run that
// shares a foreground colour, in a monospace font on a fixed cell grid.
#pragma once

#include <cstdint>
#include <string>

#include "tests/e2e/pty_terminal.h"

namespace tav::bench {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(Rgb const&, Rgb const&) = default;
};

// The colour a cell's colour shows as: the sixteen ANSI colours from a soft
// xterm-like palette, 16..255 from xterm's colour cube and grey ramp, RGB as
// given; the terminal's default foreground and background are palette 7 and 0.
Rgb shown_colour(e2e::Colour const& colour, bool foreground);

std::string screen_svg(e2e::PtyTerminal const& term, std::string const& label);

}
