// SPDX-License-Identifier: MIT
// The screen as a grid of cells that knows which spans changed since the last
// time a presenter sent it. The window system draws into it; it does no I/O.
#pragma once

#include <string>
#include <vector>

#include "platform/display/cell/cell.h"

namespace tav::display::cell {

class CellSurface {
  public:
  struct Span {
    int first { 0 }; // first changed column
    int last { -1 }; // last changed column; last < first means none
    bool empty() const { return last < first; }
  };

  // A block of cells moved up (or down, when up is negative) by whole
  // rows: the columns [first_col, end_col) of the rows [first_row,
  // end_row), counted from the top.
  struct Move {
    int first_col { 0 };
    int end_col { 0 };
    int first_row { 0 };
    int end_row { 0 };
    int up { 0 };
    friend bool operator==(Move const&, Move const&) = default;
  };

  explicit CellSurface(CellSize size = {});

  CellSize size() const { return m_size; }
  // Resizes to the new size, filled with blank cells, every row changed.
  void resize(CellSize size);

  // Cells outside the grid read as blank and ignore writes.
  Cell at(int col, int row) const;
  void put(int col, int row, Cell cell);

  // Moves the block's cells as a scroll does: the rows that leave the
  // block are gone, and the rows the move uncovers keep their cells. The
  // moved cells are not marked changed; the move is kept, in order, for
  // the presenter to make on its screen before it sends the changed spans,
  // and a change made before it moves along with its cells. A block cut
  // to the grid; one moved by its height or more moves nothing.
  void scroll_by(Move move);
  // The moves since the last clear_dirty(), oldest first.
  std::vector<Move> const& moves() const { return m_moves; }

  Span dirty_span(int row) const;
  bool any_dirty() const;
  void mark_all_dirty();
  void clear_dirty();

  // The bytes of one row, for tests and golden grids.
  std::string row_text(int row) const;

  // Where the screen's (hidden) cursor stands: on the focus. Moving it is a
  // change to show, as a changed cell is, until clear_dirty().
  CellPoint cursor() const { return m_cursor; }
  void set_cursor(CellPoint at);
  bool cursor_moved() const { return m_cursor_moved; }

  private:
  CellSize m_size;
  std::vector<Cell> m_cells;
  std::vector<Span> m_dirty;
  std::vector<Move> m_moves;
  CellPoint m_cursor;
  bool m_cursor_moved { false };
};

}
