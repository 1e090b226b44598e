// Colours as the window's pixels hold them.
#pragma once

#include "platform/display/cell.h"
#include "platform/display/sdl/pixel_buffer.h"

namespace tav::display::sdl {

constexpr Argb argb_of(Shade s)
{
  return 0xFF000000u | (s.rgb & 0xFFFFFFu);
}

}
