#include "platform/access/atk/bus_presence.h"

// Last: the X headers define None, Status and more as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tav::access::atk {

BusPresence bus_presence(char const* no_at_bridge, bool (*root_window_names_a_bus)())
{
  if (no_at_bridge && *no_at_bridge)
    return BusPresence::Absent;
  return root_window_names_a_bus() ? BusPresence::Present : BusPresence::Absent;
}

// The address of the accessibility bus, as the launcher names it. Asked on
// a connection of its own, so the screen's connection sees no reply it did
// not wait for.
bool root_window_names_a_bus()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  bool named = false;
  Atom const atom = XInternAtom(display, "AT_SPI_BUS", True);
  if (atom != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type, &format, &items, &after, &data)
            == Success
        && data) {
      named = type == XA_STRING && items > 0;
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return named;
}

}
