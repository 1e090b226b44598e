// SPDX-License-Identifier: MIT
// The one rule from dialog units to device units.
//
// Dialog units come from the system font's average character width w and
// height h: x dialog units are x * w / 4 device units across, y are
// y * h / 8 up, each edge converted on its own and rounded down to the
// device's grid. On the cell device (w = 6, h = 16, a grid of 8 x 16) that
// is a column for every 16/3 dialog units and a row for every 8:
//   column = floor(x * 6 / 4 / 8) = floor(x * 3 / 16)      row = floor(y * 2 / 16) = floor(y / 8)
// so the 416 x 130 headlines dialog has an interior of 78 x 16 cells and,
// with its one-cell border, is 80 x 18: it fits an 80 x 24 terminal below the
// main window's title and menu bars. Its list box (x 1..413, y 1..111) is
// 77 columns by 13 rows: 76 for the text and one for the scroll bar.
#pragma once

#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/display/device.h"

namespace tav::dialog {

inline LONG dialog_x_to_device(LONG x, display::Metrics const& m)
{
  std::int64_t const units = std::int64_t { x } * m.char_width;
  return core::snap_down(static_cast<LONG>(units >= 0 ? units / 4 : -((-units + 3) / 4)), m.grid.width);
}

inline LONG dialog_y_to_device(LONG y, display::Metrics const& m)
{
  std::int64_t const units = std::int64_t { y } * m.char_height;
  return core::snap_down(static_cast<LONG>(units >= 0 ? units / 8 : -((-units + 7) / 8)), m.grid.height);
}

inline core::Rect dialog_rect_to_device(LONG x, LONG y, LONG cx, LONG cy, display::Metrics const& m)
{
  return { dialog_x_to_device(x, m), dialog_y_to_device(y, m), dialog_x_to_device(x + cx, m),
    dialog_y_to_device(y + cy, m) };
}

}
