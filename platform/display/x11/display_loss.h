// What happens when the display's connection breaks under the windows. X's
// library then calls a handler that must not return, and its own prints a
// few lines and exits with status 1. Ours says so on one line and ends the
// process with status 0, as the terminal program does when its terminal
// goes away: there is nothing on a screen to restore and nothing to save.
// The library also breaks the connection when it cannot get memory; that
// is said as memory running out, with status 1.
//
// Another client may also destroy one of the program's windows. The
// requests still made for it then fail, and X's default handler for a
// failed request prints the error and exits with status 1; ours takes
// failures on the program's own windows as expected, and hands every other
// error to the handler that was there before.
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

// The window is the program's own: a request that fails on it because it
// is gone (destroyed by another client, or by the program just before) is
// not an error. Windows are noted as they are made and never forgotten:
// X does not give a destroyed window's number to another soon.
void own_window(unsigned long window);

// Whether the X error is one the program expects: a window of its own
// that is gone (BadWindow, BadDrawable), or the keyboard given to a window
// that the window manager has not shown yet (BadMatch on SetInputFocus).
bool expected_error(int error_code, int request_code, unsigned long resource);

}
