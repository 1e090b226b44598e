// The sixteen colours as the window shows them.
#pragma once

#include "platform/display/color.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

constexpr Argb argb_of(Color c)
{
  constexpr Argb table[16] = {
    0xFF000000u, // Black
    0xFF800000u, // Red
    0xFF008000u, // Green
    0xFF808000u, // Brown
    0xFF000080u, // Blue
    0xFF800080u, // Magenta
    0xFF008080u, // Cyan
    0xFFC0C0C0u, // LightGray
    0xFF808080u, // DarkGray
    0xFFFF0000u, // LightRed
    0xFF00FF00u, // LightGreen
    0xFFFFFF00u, // Yellow
    0xFF0000FFu, // LightBlue
    0xFFFF00FFu, // LightMagenta
    0xFF00FFFFu, // LightCyan
    0xFFFFFFFFu, // White
  };
  return table[static_cast<int>(c) & 15];
}

}
