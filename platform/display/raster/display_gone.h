// SPDX-License-Identifier: MIT
// How the window program ends when its desktop goes from under it, on
// whichever window system: one line and status 0 when the display went
// away (the compositor or the X server ended, the connection broke), as
// the terminal program does when its terminal goes away, with nothing on a
// screen to restore and nothing to save; one line and status 1 when the
// memory ran out where nothing can carry on without it.
#pragma once

#include <string_view>

namespace tav::display::raster {

// Says on one line that the display went away and ends the process with
// status 0. The detail, where there is one, follows in brackets.
[[noreturn]] void end_as_the_display_went_away(std::string_view detail = {});
[[noreturn]] void end_as_memory_ran_out();

// Memory that runs out where nothing can carry on without it (an
// allocation that no caller catches) ends the program with one line and
// status 1, not with the runtime's abort: the window has nothing to restore.
void end_in_one_line_when_memory_runs_out();

}
