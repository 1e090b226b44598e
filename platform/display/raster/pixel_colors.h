// SPDX-License-Identifier: MIT
// Colours as the window's pixels hold them.
#pragma once

#include "platform/display/color.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

constexpr Argb argb_of(Shade s)
{
  return 0xFF000000u | (s.rgb & 0xFFFFFFu);
}

}
