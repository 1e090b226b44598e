// SPDX-License-Identifier: MIT
// Where a step's output went on the screen: the step's bytes are replayed on a
// fresh terminal emulator that has first seen everything the program wrote
// before, and every cell they write or erase is counted, as is every block of
// rows the terminal moved (a region scroll, or lines inserted or deleted).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::bench {

struct RepaintMap {
  int cols = 0;
  int rows = 0;
  // cells[row]: cells of that row written or erased by the step.
  std::vector<int> cells;
  // Rows moved by the terminal itself, summed over each move.
  int moved_rows = 0;
  int moves = 0;

  // Rows of [first, last] with at least `min_cells` cells in [left, right]
  // written: rows the step repainted rather than touched.
  int rows_repainted(int first, int last, int min_cells) const;
  int total_cells() const;
};

// `before` is everything the program wrote up to the step, `step` its bytes.
RepaintMap map_repaint(std::string_view before, std::string_view step, int cols, int rows);

// The bytes with escape sequences and controls shown as text (ESC as \e), for
// reading where a step's bytes go.
std::string visible_bytes(std::string_view bytes);

}
