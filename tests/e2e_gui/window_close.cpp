// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/window_close.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace tav::e2e_gui {

// Sends one WM_DELETE_WINDOW client message straight to the window over a connection opened for
// this call; true means Xlib could encode the event, not that the window closed.
bool ask_window_to_close(std::string const& display_name, std::string const& window_id)
{
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display)
    return false;
  // Base 10, as xdotool prints ids; a hexadecimal "0x1a" would give 0.
  Window const window = std::strtoul(window_id.c_str(), nullptr, 10);
  XEvent event {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status const sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

}
