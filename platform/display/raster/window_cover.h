// SPDX-License-Identifier: MIT
// Which part of a stack of windows shows. The windows of a desktop each
// show the part of the one buffer under their own rectangle; a part of a
// window that one window above it covers whole is not sent to the lower
// one (a dialog's list under the dialog), whatever the window system.
#pragma once

#include <span>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

// Whether one of the rectangles of the windows above (in buffer rows, an
// empty one for a window not shown) holds the whole area. Parts covered by
// several windows together are still sent: the test stays one rectangle
// against one, and sending a part twice costs less than a union would.
bool covered(std::span<PixelRect const> above, PixelRect area);

}
