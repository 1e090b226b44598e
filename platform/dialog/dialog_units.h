// The one rule from dialog units to device units to cells.
//
// A dialog unit is 3/16 of a cell across and 1/8 of a cell up. Each edge is
// converted on its own and rounded down to a whole cell:
//   column = floor(x * 3 / 16)      row = floor(y / 8)
// so the 416 x 130 headlines dialog has an interior of 78 x 16 cells and,
// with its one-cell border, is 80 x 18: it fits an 80 x 24 terminal below the
// main window's title and menu bars. Its list box (x 1..413, y 1..111) is
// 77 columns by 13 rows: 76 for the text and one for the scroll bar.
#pragma once

#include "platform/core/geometry.h"

namespace tav::dialog {

inline LONG dialog_x_to_device(LONG x)
{
  return core::floor_div(x * 3, 16) * core::cell_width;
}

inline LONG dialog_y_to_device(LONG y)
{
  return core::floor_div(y, 8) * core::cell_height;
}

inline core::Rect dialog_rect_to_device(LONG x, LONG y, LONG cx, LONG cy)
{
  return { dialog_x_to_device(x), dialog_y_to_device(y), dialog_x_to_device(x + cx), dialog_y_to_device(y + cy) };
}

}
