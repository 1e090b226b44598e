// SPDX-License-Identifier: MIT
// How the sixteen cell colours are shown on a terminal with 16, 8 or no
// colours, and which colour pair each cell on the screen uses. Nothing here
// talks to the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/cell/cell.h"

namespace tav::display::terminal {

enum class ColorDepth : std::uint8_t { Mono, Eight, Sixteen };

// The depth to use for a terminal that reports this many colours.
ColorDepth color_depth_for(int colors);

// A cell's colours as the terminal shows them: colour numbers in the
// terminal's order (the order Color shares), and the attributes that stand in
// for what the terminal lacks: bold for the bright foregrounds on 8 colours;
// on a terminal without colours (or when colour is turned off) reverse video
// for a coloured or lighter background, bold for a bright foreground and
// underline for a coloured one, so that highlighted text differs from the
// text around it on a normal and on a reversed background alike.
struct TerminalLook {
  int fg { 7 };
  int bg { 0 };
  bool bold { false };
  bool reverse { false };
  bool underline { false };
  friend bool operator==(TerminalLook const&, TerminalLook const&) = default;
};

TerminalLook terminal_look(Color fg, Color bg, ColorDepth depth);

// A terminal has a fixed number of colour pairs, as few as the combinations
// of its colours (64 for 8 colours, counting the fixed pair 0). Pairs are
// defined as cells need them, and a full table redefines the pair that has
// gone longest without use by any cell on the screen, so a pair is never
// redefined under a cell that still shows it.
class ColorPairs {
  public:
  static constexpr int max_colors = 16;

  // Pairs 1..capacity may be defined. Pair 0 is fixed as zero_fg on zero_bg
  // (the colours curses gives it, and clears the screen with), and every cell
  // starts on it.
  ColorPairs(int capacity, cell::CellSize size, int zero_fg = 7, int zero_bg = 0);

  struct Grant {
    int pair { 0 };
    bool define { false }; // the caller must define the pair as fg on bg first
    friend bool operator==(Grant const&, Grant const&) = default;
  };

  // The pair for the cell at `at`, drawn fg on bg (colour numbers below
  // max_colors); the pair the cell had is released. When every pair is held by
  // cells on the screen, the cell gets the closest pair there is: the same
  // colours in the other brightness, else one with its background, else pair 0.
  Grant assign(cell::CellPoint at, int fg, int bg);

  // Follows the screen to a new size, keeping the cells that remain; the cells
  // cut off release their pairs and the new ones start on pair 0.
  void resize(cell::CellSize size);

  // The pair that shows fg on bg, if one does.
  std::optional<int> pair_for(int fg, int bg) const;

  private:
  struct Slot {
    int combo { -1 };
    int uses { 0 };
    std::uint64_t last_use { 0 };
  };

  int& cell_pair(cell::CellPoint at);
  int take(int combo, bool& define);
  int fallback(int fg, int bg) const;
  void release(int pair);

  std::vector<Slot> m_slots; // m_slots[i] is pair i + 1
  std::array<int, max_colors * max_colors> m_pair_of; // -1: no pair
  cell::CellSize m_size;
  std::vector<int> m_cells;
  std::uint64_t m_clock { 0 };
};

}
