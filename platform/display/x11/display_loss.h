// SPDX-License-Identifier: MIT
// What happens when the display's connection breaks under the windows. X's
// library then calls a handler that must not return, and its own prints a
// few lines and exits with status 1. Ours says so on one line and ends the
// process with status 0, as every desktop's presenter does
// (raster/display_gone.h). The library also breaks the connection when it
// cannot get memory; that is said as memory running out, with status 1.
//
// Requests that may fail (on a window another client destroyed, say) are
// trapped where they are made (error_traps.h).
#pragma once

namespace tav::display::x11 {

void end_quietly_when_the_display_is_lost();

}
