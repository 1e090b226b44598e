// SPDX-License-Identifier: MIT
#include "platform/display/raster/drawing_dpi.h"

#include <algorithm>

namespace tav::display::raster {

// Caps dpi by the tighter side: 1280 x 720 fits 90, raised to 96, so 144 becomes 96.
int drawing_dpi(int dpi, int usable_width, int usable_height)
{
  int const fits = std::min(96 * usable_width / 1024, 96 * usable_height / 768);
  return std::min(dpi, std::max(96, fits));
}

}
