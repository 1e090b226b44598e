// SPDX-License-Identifier: MIT
#include "platform/display/x11/move_resize.h"

#include "platform/display/device.h"

namespace tav::display::x11 {

// Numbers a drag from its edge bits, trying corners before sides: left, right and top together
// give 0, the first match.
long move_resize_direction(std::uint8_t edges)
{
  bool const l = edges & EdgeLeft, r = edges & EdgeRight, b = edges & EdgeBottom, t = edges & EdgeTop;
  if (l && r && b && t)
    return 8;
  return t && l ? 0 : t && r ? 2 : b && r ? 4 : b && l ? 6 : t ? 1 : r ? 3 : b ? 5 : l ? 7 : 8;
}

}
