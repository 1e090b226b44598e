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

}
