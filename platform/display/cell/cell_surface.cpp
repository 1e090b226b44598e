// SPDX-License-Identifier: MIT
#include "platform/display/cell/cell_surface.h"

#include <algorithm>
#include <cstdlib>

namespace tav::display::cell {

// Keeps a row-major grid of cells and, for each row, a single span of changed columns, so that a
// presenter need send only those. Writes widen a row's span, while a scroll shifts cells and spans
// together and records the move. The presenter has to replay the recorded moves before it sends
// the spans, since the spans describe the grid after the moves. Clearing the marks drops spans,
// moves and the cursor flag together, so it belongs after all three have been shown.
CellSurface::CellSurface(CellSize size)
{
  resize(size);
}

void CellSurface::resize(CellSize size)
{
  // Negative sizes become 0 here, before the casts to size_t below could turn them into huge
  // counts.
  m_size = { std::max(size.cols, 0), std::max(size.rows, 0) };
  m_cells.assign(static_cast<size_t>(m_size.cols) * static_cast<size_t>(m_size.rows), Cell {});
  m_dirty.assign(static_cast<size_t>(m_size.rows), Span {});
  // Moves recorded on the old grid may name rows or columns that are gone, and every row is sent
  // afresh anyway.
  m_moves.clear();
  mark_all_dirty();
}

Cell CellSurface::at(int col, int row) const
{
  if (col < 0 || row < 0 || col >= m_size.cols || row >= m_size.rows)
    return Cell {};
  return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_size.cols) + static_cast<size_t>(col)];
}

void CellSurface::put(int col, int row, Cell cell)
{
  if (col < 0 || row < 0 || col >= m_size.cols || row >= m_size.rows)
    return;
  auto& slot = m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_size.cols) + static_cast<size_t>(col)];
  // Drawing the same cell again leaves the row unmarked, so a full repaint sends only what
  // differs.
  if (slot == cell)
    return;
  slot = cell;
  auto& span = m_dirty[static_cast<size_t>(row)];
  if (span.empty()) {
    span = { col, col };
  } else {
    // One span covers all of a row's changes: writes at columns 3 and 70 give 3 to 70, unchanged
    // cells between them included.
    span.first = std::min(span.first, col);
    span.last = std::max(span.last, col);
  }
}

namespace {

CellSurface::Span span_union(CellSurface::Span a, CellSurface::Span b)
{
  // An empty span must stay out of the min and max: { 0, -1 } joined with { 5, 9 } would give 0 to
  // 9.
  if (a.empty())
    return b;
  if (b.empty())
    return a;
  return { std::min(a.first, b.first), std::max(a.last, b.last) };
}

}

void CellSurface::scroll_by(Move move)
{
  move.first_col = std::max(move.first_col, 0);
  move.end_col = std::min(move.end_col, m_size.cols);
  move.first_row = std::max(move.first_row, 0);
  move.end_row = std::min(move.end_row, m_size.rows);
  int const rows = move.end_row - move.first_row;
  if (move.end_col <= move.first_col || rows <= 0 || move.up == 0 || std::abs(move.up) >= rows)
    return;
  auto cell_at = [&](int col, int row) -> Cell& {
    return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_size.cols) + static_cast<size_t>(col)];
  };
  // A row that takes another's cells is stale where that row was (inside
  // the block) and where it was itself (outside it).
  Span const block { move.first_col, move.end_col - 1 };
  auto take_row = [&](int to, int from) {
    for (int col = move.first_col; col < move.end_col; ++col)
      cell_at(col, to) = cell_at(col, from);
    // The row's own span is dropped only when it lies wholly inside the block, where its cells are
    // overwritten. One that reaches outside is kept whole, as a span cannot have a hole. With a
    // block of columns 10 to 19, an own span of 5 to 12 and an incoming one of 15 to 30, cut to 15
    // to 19, the row ends with 5 to 19.
    Span own = m_dirty[static_cast<size_t>(to)];
    if (!own.empty() && own.first >= block.first && own.last <= block.last)
      own = {};
    // A span wholly outside the block is cut to one whose last is below its first, which counts as
    // empty.
    Span came = m_dirty[static_cast<size_t>(from)];
    if (!came.empty())
      came = { std::max(came.first, block.first), std::min(came.last, block.last) };
    m_dirty[static_cast<size_t>(to)] = span_union(own, came);
  };
  // Each row is read before it is written over.
  if (move.up > 0) {
    // With rows 0 to 9 and up 2, rows 0 to 7 take rows 2 to 9, top first; rows 8 and 9 keep their
    // cells and spans.
    for (int row = move.first_row; row < move.end_row - move.up; ++row)
      take_row(row, row + move.up);
  } else {
    // Here up is negative, so the source lies above and the walk runs from the bottom: with up -2,
    // rows 9 down to 2 take rows 7 down to 0.
    for (int row = move.end_row - 1; row >= move.first_row - move.up; --row)
      take_row(row, row + move.up);
  }
  // The move is stored as cut to the grid, so a presenter gets bounds that fit.
  m_moves.push_back(move);
}

CellSurface::Span CellSurface::dirty_span(int row) const
{
  if (row < 0 || row >= m_size.rows)
    return {};
  return m_dirty[static_cast<size_t>(row)];
}

bool CellSurface::any_dirty() const
{
  return std::any_of(m_dirty.begin(), m_dirty.end(), [](Span const& s) { return !s.empty(); });
}

void CellSurface::mark_all_dirty()
{
  // With no columns this gives { 0, -1 }, which still counts as empty.
  for (auto& span : m_dirty)
    span = { 0, m_size.cols - 1 };
}

void CellSurface::clear_dirty()
{
  for (auto& span : m_dirty)
    span = {};
  m_moves.clear();
  m_cursor_moved = false;
}

void CellSurface::set_cursor(CellPoint at)
{
  if (at == m_cursor)
    return;
  m_cursor = at;
  m_cursor_moved = true;
}

std::string CellSurface::row_text(int row) const
{
  std::string text;
  for (int col = 0; col < m_size.cols; ++col)
    text.push_back(static_cast<char>(at(col, row).byte));
  return text;
}

}
