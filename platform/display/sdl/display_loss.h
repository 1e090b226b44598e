// What happens when the display's connection breaks under the window. X's
// library then calls a handler that must not return, and its own prints a
// few lines and exits with status 1, after which SDL's teardown would talk
// to the broken connection again. Ours says so on one line and ends the
// process with status 0, as the terminal program does when its terminal
// goes away: there is nothing on a screen to restore and nothing to save.
#pragma once

namespace tav::display::sdl {

// For the X11 driver; other drivers report a lost display as an event.
void end_quietly_when_the_display_is_lost();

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
