#include "platform/display/sdl/x11_extensions.h"

#include <SDL2/SDL_hints.h>
#include <X11/Xlib.h>

namespace tav::display::sdl {

bool x11_has_what_the_window_needs(std::string& error)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return true;
  int opcode = 0, event = 0, first_error = 0;
  // SDL creates every window through XFIXES requests.
  bool const fixes = XQueryExtension(display, "XFIXES", &opcode, &event, &first_error);
  // RANDR only tells the outputs' sizes; without it SDL falls back to the
  // screen's, but Xlib would print a line of its own for every request.
  if (!XQueryExtension(display, "RANDR", &opcode, &event, &first_error))
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  XCloseDisplay(display);
  if (!fixes) {
    error = "the X display lacks the XFIXES extension, which the window needs";
    return false;
  }
  return true;
}

}
