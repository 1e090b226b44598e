// Turns input events into messages: keys to the focus window, mouse events to
// the window under the pointer (or the one that captured the mouse), a
// resize to the desktop, a hang-up to WM_QUIT.
#pragma once

#include "platform/display/input_event.h"

namespace tav::core {

// Two presses of the first button within this time, on the same cell, make a
// double-click.
inline constexpr display::Millis double_click_time = 400;

void route_input(display::TimedEvent const& event);

// Resizes the desktop to the presenter's size and tells every frame.
void resize_desktop();

}
