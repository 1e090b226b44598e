// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/display/color.h"

namespace tav::display::cell {

// One terminal cell. The glyph is a code page 850 byte; every byte, control
// bytes included, has exactly one single-width glyph, so a string of n bytes
// always takes n cells.
struct Cell {
  std::uint8_t byte { ' ' };
  Color fg { Color::LightGray };
  Color bg { Color::Black };
  bool underline { false }; // shown with the terminal's underline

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
