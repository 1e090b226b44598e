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

// One terminal cell. The glyph is a code page 850 byte; every byte, control
// bytes included, has exactly one single-width glyph, so a string of n bytes
// always takes n cells.
struct Cell {
  std::uint8_t byte { ' ' };
  Color fg { Color::LightGray };
  Color bg { Color::Black };

  friend bool operator==(Cell const&, Cell const&) = default;
};

struct CellPoint {
  int col { 0 };
  int row { 0 }; // counted from the top of the screen
  friend bool operator==(CellPoint const&, CellPoint const&) = default;
};

struct CellSize {
  int cols { 0 };
  int rows { 0 };
  friend bool operator==(CellSize const&, CellSize const&) = default;
};

}
