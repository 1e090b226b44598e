// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/cell/cell_surface.h"

namespace tav::display::cell {

// Cells written and blocks moved in any order, sent as a presenter sends
// them (the moves made on its own screen first, then the changed spans
// copied), make on that screen exactly the cells written: a change made
// before a move inside its block moves with it, and what the move leaves
// in place stays as it was.
TEST(CellSurface, MovesAndChangedSpansSentInOrderMakeTheCellsWritten)
{
  CellSize const size { 30, 16 };
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::srand(seed);
    auto pick = [](int n) { return std::rand() % n; };
    CellSurface truth { size };
    CellSurface screen { size };
    CellSurface::Move const blocks[] { { 2, 28, 1, 15, 0 }, { 0, 30, 0, 16, 0 }, { 5, 12, 3, 9, 0 } };
    for (int frame = 0; frame < 30; ++frame) {
      for (int op = 0; op < 5; ++op) {
        if (pick(3) == 0) {
          CellSurface::Move move = blocks[pick(3)];
          int const rows = move.end_row - move.first_row;
          move.up = pick(2 * rows + 1) - rows;
          truth.scroll_by(move);
        } else {
          int const row = pick(size.rows), first = pick(size.cols), count = 1 + pick(8);
          for (int col = first; col < first + count; ++col)
            truth.put(col, row, { static_cast<std::uint8_t>('a' + pick(26)), static_cast<Color>(pick(16)) });
        }
      }
      for (auto const& move : truth.moves())
        screen.scroll_by(move);
      for (int row = 0; row < size.rows; ++row) {
        auto const span = truth.dirty_span(row);
        for (int col = span.first; col <= span.last; ++col)
          screen.put(col, row, truth.at(col, row));
      }
      truth.clear_dirty();
      for (int row = 0; row < size.rows; ++row)
        ASSERT_EQ(screen.row_text(row), truth.row_text(row))
            << "seed " << seed << ", frame " << frame << ", row " << row;
      for (int row = 0; row < size.rows; ++row)
        for (int col = 0; col < size.cols; ++col)
          ASSERT_EQ(screen.at(col, row), truth.at(col, row)) << "seed " << seed << " at " << col << "," << row;
    }
  }
}

// The moved cells are not marked changed; the move is kept until the
// changes are cleared.
TEST(CellSurface, AMoveIsKeptAndItsCellsAreNotChanges)
{
  CellSurface s { { 10, 6 } };
  s.put(3, 4, { 'x' });
  s.put(3, 5, { 'y' });
  s.clear_dirty();
  s.scroll_by({ 0, 10, 1, 6, 2 });
  EXPECT_EQ(s.at(3, 2).byte, 'x');
  EXPECT_EQ(s.at(3, 3).byte, 'y');
  EXPECT_EQ(s.at(3, 4).byte, 'x'); // the uncovered rows keep theirs
  ASSERT_EQ(s.moves().size(), 1u);
  EXPECT_FALSE(s.any_dirty());
  s.clear_dirty();
  EXPECT_TRUE(s.moves().empty());
}

}
