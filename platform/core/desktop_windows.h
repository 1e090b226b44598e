// SPDX-License-Identifier: MIT
// The children of the desktop as windows of the user's desktop: before
// each present the device is told which of them show, in what order, and
// how (see Device::arrange); what the user does to those windows through
// the desktop (close, move, size, minimise, give the keyboard) comes back
// as events that this turns into the platform's own messages.
#pragma once

#include "platform/display/input_event.h"

namespace tav::core {

// Tells the device the desktop's windows when they changed since it was
// last told.
void arrange_desktop_windows();

// A child of the desktop about to show on the user's desktop is moved onto
// it where it fits, or its top left corner onto the desktop's where it does
// not: a dialog put where its owner would have put it, or a box centred on
// a desktop smaller than itself, shows its title bar on the work area. The
// place it was put at is kept, as a desktop that grows shows it there.
void keep_on_users_desktop(HWND window);

void close_desktop_window(display::CloseEvent const& event);
void place_desktop_window(display::PlacedEvent const& event);
// The desktop gave the keyboard to one of the windows (or took it away):
// a window that takes input becomes the active one.
void focus_desktop_window(display::FocusEvent const& event);

}
