// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tav::display {

// The sixteen colours that every presenter can show. The window system maps
// its colour values onto these; a presenter maps them onto the terminal.
enum class Color : std::uint8_t {
  Black,
  Red,
  Green,
  Brown,
  Blue,
  Magenta,
  Cyan,
  LightGray,
  DarkGray,
  LightRed,
  LightGreen,
  Yellow,
  LightBlue,
  LightMagenta,
  LightCyan,
  White,
};

// A colour's red, green and blue, eight bits each, as 0xRRGGBB.
using Rgb = std::uint32_t;

// The sixteen colours in RGB: what a pixel device shows for a colour that
// the window system gave no RGB of its own.
constexpr Rgb rgb_of(Color c)
{
  constexpr Rgb table[16] = {
    0x000000u, // Black
    0x800000u, // Red
    0x008000u, // Green
    0x808000u, // Brown
    0x000080u, // Blue
    0x800080u, // Magenta
    0x008080u, // Cyan
    0xC0C0C0u, // LightGray
    0x808080u, // DarkGray
    0xFF0000u, // LightRed
    0x00FF00u, // LightGreen
    0xFFFF00u, // Yellow
    0x0000FFu, // LightBlue
    0xFF00FFu, // LightMagenta
    0x00FFFFu, // LightCyan
    0xFFFFFFu, // White
  };
  return table[static_cast<int>(c) & 15];
}

// A colour as it crosses the device seam: the one of the sixteen that a
// cell device shows, and the RGB that a pixel device shows. The window
// system's palette gives both for every colour value, so a terminal keeps
// its own sixteen while a window shows the platform's look; each device
// takes its own half and ignores the other.
struct Shade {
  Color cell { Color::Black };
  Rgb rgb { 0 };

  constexpr Shade() = default;
  // One of the sixteen, shown alike on both kinds of device.
  constexpr Shade(Color c) // NOLINT(google-explicit-constructor): the sixteen are shades
      : cell(c)
      , rgb(rgb_of(c))
  {
  }
  constexpr Shade(Color c, Rgb shown)
      : cell(c)
      , rgb(shown)
  {
  }
  friend bool operator==(Shade const&, Shade const&) = default;
};

}
