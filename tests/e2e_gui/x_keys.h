// SPDX-License-Identifier: MIT
// A key pressed and let go on a display at once, through XTEST on the
// caller's own connection: for keys whose timing counts, where starting
// xdotool for each would add milliseconds.
#pragma once

#include <X11/Xlib.h>

namespace tav::e2e_gui {

void press_key(Display* display, KeySym sym);

}
