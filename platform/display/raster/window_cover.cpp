// SPDX-License-Identifier: MIT
#include "platform/display/raster/window_cover.h"

namespace tav::display::raster {

bool covered(std::span<PixelRect const> above, PixelRect area)
{
  // A window holds the whole area when cutting the area to it changes nothing; partial overlap
  // shrinks it.
  for (PixelRect const& window : above)
    if (!window.empty() && intersect(area, window) == area)
      return true;
  return false;
}

}
