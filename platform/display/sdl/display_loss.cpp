#include "platform/display/sdl/display_loss.h"

#include <X11/Xlib.h>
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
}

void end_quietly_when_the_display_is_lost()
{
  XSetIOErrorHandler(on_lost);
}

}
