// SPDX-License-Identifier: MIT
#include "platform/display/cell/cell_surface.h"

#include <algorithm>

namespace tav::display::cell {

CellSurface::CellSurface(CellSize size)
{
  resize(size);
}

void CellSurface::resize(CellSize size)
{
  m_size = { std::max(size.cols, 0), std::max(size.rows, 0) };
  m_cells.assign(static_cast<size_t>(m_size.cols) * static_cast<size_t>(m_size.rows), Cell {});
  m_dirty.assign(static_cast<size_t>(m_size.rows), Span {});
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
  if (slot == cell)
    return;
  slot = cell;
  auto& span = m_dirty[static_cast<size_t>(row)];
  if (span.empty()) {
    span = { col, col };
  } else {
    span.first = std::min(span.first, col);
    span.last = std::max(span.last, col);
  }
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
  for (auto& span : m_dirty)
    span = { 0, m_size.cols - 1 };
}

void CellSurface::clear_dirty()
{
  for (auto& span : m_dirty)
    span = {};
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
