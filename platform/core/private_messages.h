// SPDX-License-Identifier: MIT
// Messages that only the platform's own windows exchange. They sit above
// every number that the application uses.
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::core {

inline constexpr ULONG WM_DESKTOPSIZED = 0x0F01; // the desktop changed size; mp1 its old height
inline constexpr ULONG WM_MENUEND = 0x0F02; // a menu closed; mp1 the command chosen or 0
inline constexpr ULONG WM_DISMISS = 0x0F03; // a modal window ends; mp1 its result
inline constexpr ULONG WM_MINMAXFRAME = 0x0F04; // a frame is to be maximised, minimised or restored; mp1 the SWP_ flag
// Where does the focus window show its focus? mp1 points to a Rect that the
// window fills, in its own coordinates, with the line box of the focused
// text (its first character at the upper-left), and answers TRUE; a window
// that answers nothing has the focus at its upper-left corner.
inline constexpr ULONG WM_FOCUSAREA = 0x0F05;
// How is a child of the desktop shown as a window of the user's desktop?
// mp1 points to a display::DesktopWindow with the window system's view
// filled in (its handle, kind, owner, rectangle, text as title); a frame
// puts in its own title and size, and answers TRUE.
inline constexpr ULONG WM_DESKTOPWINDOW = 0x0F06;
// The user's desktop put a child of the desktop elsewhere, sized, minimised,
// maximised or restored it: mp1 points to the display::PlacedEvent, its
// rectangle in desktop coordinates. A frame takes the new size as its own;
// a window that answers nothing is just placed there.
inline constexpr ULONG WM_DESKTOPPLACED = 0x0F07;

// The mp2 of a WM_BUTTON1UP that the window system makes when the screen
// loses the keyboard in the middle of a press or a drag: the button counts
// as let go outside the window, wherever the pointer was last seen, so a
// push button or a menu item is not chosen and a drag stays where it was.
inline constexpr ULONG k_released_outside = 0x0F01;

}
