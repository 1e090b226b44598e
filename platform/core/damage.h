// SPDX-License-Identifier: MIT
// Damage and paint synthesis. Invalidating records a rectangle on the
// window and nothing else, in constant time; the damage is passed on only
// when the program next asks for a message and none is queued. Then one walk
// of the showing tree, in painting order (a parent before its children,
// children from the bottom of the z-order up), clips each window's damage to
// where it can be seen and hands it on to every window painted after it
// that overlaps it, so that what lies above stays above; the windows left
// with an invalid area are sent WM_PAINT in that order.
#pragma once

#include "platform/core/system.h"

namespace tav::core {

// Records area, in the window's own coordinates, as needing paint. Damage
// of a window that is not showing when it is passed on is dropped.
void invalidate(HWND handle, Rect const& window_area);
void invalidate_all(HWND handle);
void invalidate_screen(Rect const& screen_area);

// Passes every recorded damage on at once (see above), if there is any.
// WinBeginPaint calls it, so that a window that damaged itself before it
// began to paint paints that too.
void settle_damage();

// The next window to send WM_PAINT, null when every showing window is
// valid. Passes on the damage recorded since it last asked first.
HWND next_window_to_paint();
void validate(HWND handle);
// What the window showed in the area (its own coordinates) moved by dy
// units, up when positive: the part of its invalid area there moves too,
// since what it stood for went along. The invalid area is kept where it
// was as well, so that it still covers what the move left in place.
void move_invalid(HWND handle, Rect const& window_area, LONG dy);

// The tree changed shape: windows were added, removed, shown, hidden,
// moved or restacked. The order of painting is found anew.
void tree_changed();

}
