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

}
