// SPDX-License-Identifier: MIT
// Which window is active: the frame (or the message box) around the window
// that takes the user's keys (the one with the focus, or the innermost
// modal window while the focus is in a window that takes no input), while
// the screen (the host window) has the keyboard. A frame's title bar and a
// message box's caption show it in the active or the inactive colours; every
// other frame, the ones around the active one included, is inactive.
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::core {

// The nearest of the window and its ancestors that has a title bar or stands
// on the desktop; null for the desktop itself and for a handle that is not
// a window.
HWND frame_of(HWND handle);

bool is_active(HWND frame);

// Repaints what shows activity when the active window changed since the
// last call: the window system calls it whenever its queue is empty.
void refresh_activity();

// The screen gained or lost the keyboard. Losing it ends a press or a drag
// as a release outside the window that holds the mouse would.
void set_screen_focused(bool focused);

}
