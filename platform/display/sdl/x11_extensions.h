// What the window library asks of an X server before it can open a window
// there. A server without it fails halfway through the window's creation
// (its connection is closed under it), which would read as a display that
// went away; the program checks first and says what the server lacks.
#pragma once

#include <string>

namespace tav::display::sdl {

// False, with one line naming what is missing, when the X display that
// DISPLAY names lacks an extension the window cannot do without. True when
// it has them all, and when it cannot be reached (SDL then says why).
bool x11_has_what_the_window_needs(std::string& error);

}
