// Rectangles in device units and the rule from device units to cells.
// One cell is 8 units wide and 16 high; y grows upward from the desktop's
// lower-left corner. Window rectangles are kept on cell boundaries, so every
// conversion below is exact for them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/api/tavwin.h"
#include "platform/display/cell.h"

namespace tav::core {

inline constexpr LONG cell_width = 8;
inline constexpr LONG cell_height = 16;

struct Rect {
  LONG left { 0 };
  LONG bottom { 0 };
  LONG right { 0 };
  LONG top { 0 };

  LONG width() const
  {
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { right } - left, 0, INT32_MAX));
  }
  LONG height() const
  {
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { top } - bottom, 0, INT32_MAX));
  }
  bool empty() const { return right <= left || top <= bottom; }
  bool contains(LONG x, LONG y) const { return x >= left && x < right && y >= bottom && y < top; }
  // Moves the rectangle, clamping at the coordinate range: rectangles can
  // come straight from a caller, and none may overflow.
  Rect offset(LONG dx, LONG dy) const
  {
    auto move = [](LONG v, LONG by) {
      std::int64_t const r = static_cast<std::int64_t>(v) + by;
      return static_cast<LONG>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
    };
    return { move(left, dx), move(bottom, dy), move(right, dx), move(top, dy) };
  }

  static Rect from(RECTL const& r) { return { r.xLeft, r.yBottom, r.xRight, r.yTop }; }
  RECTL to_rectl() const { return { left, bottom, right, top }; }

  friend bool operator==(Rect const&, Rect const&) = default;
};

inline Rect intersect(Rect const& a, Rect const& b)
{
  Rect r { std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top) };
  if (r.empty())
    return {};
  return r;
}

inline Rect unite(Rect const& a, Rect const& b)
{
  if (a.empty())
    return b;
  if (b.empty())
    return a;
  return { std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top) };
}

// Division rounding toward minus and plus infinity, done in 64 bits so that
// no value of the coordinate range overflows.
inline LONG floor_div(LONG value, LONG unit)
{
  std::int64_t const v = value;
  std::int64_t q = v / unit;
  if ((v % unit != 0) && ((v < 0) != (unit < 0)))
    --q;
  return static_cast<LONG>(q);
}

inline LONG ceil_div(LONG value, LONG unit)
{
  std::int64_t const v = value;
  std::int64_t q = v / unit;
  if ((v % unit != 0) && ((v < 0) == (unit < 0)))
    ++q;
  return static_cast<LONG>(q);
}

// Snaps a rectangle outward to whole cells.
inline Rect snap_to_cells(Rect const& r)
{
  return { floor_div(r.left, cell_width) * cell_width, floor_div(r.bottom, cell_height) * cell_height,
    ceil_div(r.right, cell_width) * cell_width, ceil_div(r.top, cell_height) * cell_height };
}

// The cells that a screen rectangle covers, as columns [first_col, end_col)
// and rows [first_row, end_row) counted from the top of a screen of the given
// height in rows. A cell counts when its whole area lies inside.
struct CellRange {
  int first_col { 0 };
  int end_col { 0 };
  int first_row { 0 };
  int end_row { 0 };
  bool empty() const { return end_col <= first_col || end_row <= first_row; }
};

inline CellRange cells_of(Rect const& r, int screen_rows)
{
  CellRange c;
  c.first_col = static_cast<int>(ceil_div(r.left, cell_width));
  c.end_col = static_cast<int>(floor_div(r.right, cell_width));
  int const low = static_cast<int>(ceil_div(r.bottom, cell_height));
  int const high = static_cast<int>(floor_div(r.top, cell_height));
  c.first_row = screen_rows - high;
  c.end_row = screen_rows - low;
  return c;
}

// The screen point at the centre of a cell.
inline POINTL centre_of_cell(display::CellPoint p, int screen_rows)
{
  return { p.col * cell_width + cell_width / 2, (screen_rows - 1 - p.row) * cell_height + cell_height / 2 };
}

}
