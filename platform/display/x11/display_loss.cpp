// SPDX-License-Identifier: MIT
#include "platform/display/x11/display_loss.h"

#include <X11/Xlib.h>

#include <cerrno>

#include "platform/display/raster/display_gone.h"

namespace tav::display::x11 {

namespace {

int on_lost(Display*)
{
  // The connection also breaks when X's library cannot get the memory for
  // a request or a reply: that is the machine's memory running out, not
  // the display going away.
  if (errno == ENOMEM)
    raster::end_as_memory_ran_out();
  raster::end_as_the_display_went_away();
}

}

void end_quietly_when_the_display_is_lost()
{
  XSetIOErrorHandler(on_lost);
}

}
