// SPDX-License-Identifier: MIT
// The resolution the window draws at, on whichever window system.
#pragma once

namespace tav::display::raster {

// The resolution the window draws at on a screen whose usable area is the
// size (in pixels): the display's, but never so fine that the program's
// first look (1024 x 768 at 96 dpi, the headlines dialog within it) would
// not fit the screen, nor coarser than 96 dpi on that account. A fine
// resolution on a small screen would otherwise put the dialog's right
// side, and its scroll bar, beyond the window.
int drawing_dpi(int dpi, int usable_width, int usable_height);

}
