// Turns input events into messages: keys to the focus window, mouse events to
// the window under the pointer (or the one that captured the mouse), a
// resize to the desktop, a hang-up to WM_QUIT.
#pragma once

#include "platform/display/device.h"

namespace tav::core {

void route_input(display::TimedEvent const& event);

// Resizes the desktop to the device's size and tells every frame.
void resize_desktop();

}
