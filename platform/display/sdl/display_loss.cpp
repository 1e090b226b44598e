#include "platform/display/sdl/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

namespace tav::display::sdl {

namespace {
int on_lost(Display*)
{
  static char const line[] = "tavrine: the display went away\n";
  ssize_t const written = ::write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  ::_exit(0);
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_previous = nullptr;

int on_error(Display* display, XErrorEvent* error)
{
  if (refused_wake_up(error->error_code, error->request_code))
    return 0;
  return g_previous ? g_previous(display, error) : 0;
}
}

void end_quietly_when_the_display_is_lost()
{
  XSetIOErrorHandler(on_lost);
}

bool refused_wake_up(int error_code, int request_code)
{
  return error_code == BadWindow && request_code == X_SendEvent;
}

void ignore_refused_wake_ups()
{
  g_previous = XSetErrorHandler(on_error);
}

}
