// SPDX-License-Identifier: MIT
// Turns input events into messages: keys to the focus window, mouse events to
// the window under the pointer (or the one that captured the mouse), a
// resize to the desktop, a hang-up to WM_QUIT.
#pragma once

#include "platform/display/device.h"

namespace tav::core {

void route_input(display::TimedEvent const& event);

// Sees every key the desktop reports before the window system handles it,
// as a toolkit lets an assistive technology do (ATK's key event
// listeners): true when it took the key for itself, which is then dropped.
// The layer above that owns the watcher installs it, and takes it out
// with a null one; it lasts no longer than the window system. It may run
// the window system's wait's sources (a bus served while it waits for a
// reply), but no window procedure.
using KeyWatcher = bool (*)(void* state, display::KeyReport const& key, display::Millis time);
void watch_keys(KeyWatcher watcher, void* state);

// Resizes the desktop to the device's size and tells every frame.
void resize_desktop();

}
