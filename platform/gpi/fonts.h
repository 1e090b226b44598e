// SPDX-License-Identifier: MIT
// Fonts: a window's font is its own "points.Face" presentation parameter,
// else the nearest ancestor's, else the system font. The device measures
// them.
#pragma once

#include <string>
#include <string_view>

#include "platform/display/device.h"

namespace tav::gpi {

// "8.Courier" as a face and a size; the system font (an empty face) when
// the text names no face.
display::Font parse_font(std::string_view font_name_size);

display::Font font_of_window(HWND hwnd);

// The advance of the bytes in the system font, for the platform's own
// controls, which draw in it.
LONG system_text_width(std::string_view bytes);

}
