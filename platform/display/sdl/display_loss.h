// What happens when the display's connection breaks under the window. X's
// library then calls a handler that must not return, and its own prints a
// few lines and exits with status 1, after which SDL's teardown would talk
// to the broken connection again. Ours says so on one line and ends the
// process with status 0, as the terminal program does when its terminal
// goes away: there is nothing on a screen to restore and nothing to save.
//
// Another client may also destroy the window itself. The requests that SDL
// and the program still make for it then fail, and X's default handler for
// a failed request prints the error and exits with status 1; ours counts
// failures on the destroyed window as the window being closed.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

namespace tav::display::sdl {

// For the X11 driver; other drivers report a lost display as an event.
void end_quietly_when_the_display_is_lost();
// Says on one line that the display went away and ends the process with
// status 0, for a driver that reports the loss as an event.
[[noreturn]] void end_as_the_display_went_away();

// Memory that runs out where nothing can carry on without it (an
// allocation that no caller catches) ends the program with one line and
// status 1, not with the runtime's abort: the window has nothing to restore.
void end_in_one_line_when_memory_runs_out();

// For the X11 driver: the window whose destruction by another client ends
// the program as a closed window does.
void watch_for_destruction(SDL_Window* window);
// Takes note of the window system's event that says the watched window was
// destroyed.
void note_if_destroyed(SDL_Event const& event);
// The watched window was destroyed (its DestroyNotify was seen, or a
// request failed on it).
bool destroyed();

// SDL wakes its own event wait by sending an event to the window through a
// second connection. One sent just before the window is destroyed can
// reach the server after the destruction and be refused with BadWindow,
// which X's default handler would turn into an exit with status 1 as the
// program ends. That refusal loses nothing and is ignored; every other
// error goes to the handler that was there before. For the X11 driver.
void ignore_refused_wake_ups();
// Whether an X error is such a refusal: BadWindow for a SendEvent request.
bool refused_wake_up(int error_code, int request_code);

}
