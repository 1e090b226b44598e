// SPDX-License-Identifier: MIT
// What happens when the display's connection breaks under the windows. X's
// library then calls a handler that must not return, and its own prints a
// few lines and exits with status 1. Ours says so on one line and ends the
// process with status 0, as the terminal program does when its terminal
// goes away: there is nothing on a screen to restore and nothing to save.
// The library also breaks the connection when it cannot get memory; that
// is said as memory running out, with status 1.
//
// Requests that may fail (on a window another client destroyed, say) are
// trapped where they are made (error_traps.h).
#pragma once

using Display = struct _XDisplay;

namespace tav::display::x11 {

void end_quietly_when_the_display_is_lost();
// Says on one line that the display went away and ends the process with
// status 0.
[[noreturn]] void end_as_the_display_went_away();

// Memory that runs out where nothing can carry on without it (an
// allocation that no caller catches) ends the program with one line and
// status 1, not with the runtime's abort: the window has nothing to restore.
void end_in_one_line_when_memory_runs_out();

}
