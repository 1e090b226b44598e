// SPDX-License-Identifier: MIT
// Where something shows on the headless cell screen, for tests that click
// at it or read a row: the first cell of a text, the first row holding it,
// or the first cell holding a byte.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/headless/headless_presenter.h"

namespace tav::testing {

struct CellAt {
  int col { -1 };
  int row { -1 };
  bool found() const { return row >= 0; }
};

inline CellAt find_on_screen(display::headless::HeadlessScreen const& s, std::string const& text)
{
  for (int row = 0; row < s.size().rows; ++row) {
    auto const at = s.row_text(row).find(text);
    if (at != std::string::npos)
      return { static_cast<int>(at), row };
  }
  return {};
}

// The first row that holds the text, or -1.
inline int row_with(display::headless::HeadlessScreen const& s, std::string const& text)
{
  return find_on_screen(s, text).row;
}

inline CellAt find_byte_on_screen(display::headless::HeadlessScreen const& s, std::uint8_t byte)
{
  for (int row = 0; row < s.size().rows; ++row) {
    for (int col = 0; col < s.size().cols; ++col) {
      if (s.cell(col, row).byte == byte)
        return { col, row };
    }
  }
  return {};
}

}
