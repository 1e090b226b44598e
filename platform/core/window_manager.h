// SPDX-License-Identifier: MIT
// The window tree: creation, destruction, geometry and focus; the damage
// that drives painting is core/damage.h's. Every function takes handles and
// re-finds windows after calling a window procedure, because a procedure may
// destroy any window, itself included.
#pragma once

#include <string>

#include "platform/core/damage.h"
#include "platform/core/system.h"

namespace tav::core {

struct CreateParams {
  HWND parent { NULLHANDLE };
  PCSZ class_name { nullptr };
  PCSZ text { nullptr };
  ULONG style { 0 };
  Rect rect;
  HWND owner { NULLHANDLE };
  HWND insert_behind { HWND_TOP };
  ULONG id { 0 };
  PVOID control_data { nullptr };
  PFNWP proc { nullptr }; // replaces the class's procedure, as a dialog's does
};

// Built-in classes are named by number: WC_LISTBOX is "#7" (class_names.h).
std::string class_key(PCSZ class_name);

HWND create_window(CreateParams const& params);
void destroy_window(HWND handle);

Rect screen_rect(HWND handle);
// The part of the screen where the window can be seen: its rectangle clipped
// by every ancestor's.
Rect visible_screen_rect(HWND handle);
// Whether every point of the screen area is the window's to show: inside
// its visible rectangle, and under no window painted after it (a child of
// its own, a sibling above it or above an ancestor, a menu). What such an
// area shows is the window's alone, so it may be moved by a copy.
bool shows_whole(HWND handle, Rect const& screen_area);
bool is_showing(HWND handle);
bool is_showing(Window const& window);
bool is_descendant(HWND handle, HWND ancestor); // a window is its own descendant
// The child of the desktop that holds the window (the window itself for a
// child of the desktop); null for the desktop, or a handle that names no
// window.
HWND desktop_child_of(HWND handle);
// The deepest showing window under a screen point, the desktop if none.
HWND window_at(LONG x, LONG y);
// The same inside one child of the desktop, for a point known to be on it
// (where the user's desktop says which of its windows the pointer is
// over): the child itself where none of its own is under the point, and
// the desktop when the handle names no showing child of it.
HWND window_at(LONG x, LONG y, HWND top);

// Moves and sizes a window (rectangle in its parent's coordinates), repaints
// what that uncovers and sends WM_SIZE when the size changed.
void place_window(HWND handle, Rect rect);
void show_window(HWND handle, bool show);
// Sets or clears WS_VISIBLE alone: no repaint, no WM_SHOW.
void set_visible_style(Window& window, bool visible);
void bring_to_top(HWND handle);

void set_focus(HWND handle);
// Tells the device where the focus window shows its focus (WM_FOCUSAREA),
// on the screen and inside what can be seen of the window.
void show_focus_on_device();
// May the user's keys and clicks reach this window now?
bool accepts_input(HWND handle);
// Where the focus goes when a window on the desktop is given the keyboard:
// back to the window inside it that had it last (the list of a dialog that
// the keyboard passed through on its way elsewhere), while that one still
// lives there and takes input; otherwise to the window itself.
HWND focus_inside(HWND top);

// The child with the id, null if none (WinWindowFromID).
HWND child_by_id(HWND parent, ULONG id);

// What a window without a title of its own is known by, as a sighted user
// reads a dialog: the text of its first static text child; empty if none.
std::string first_label(HWND window);
Window* child_window_by_id(HWND parent, ULONG id);
// Enables or disables a window, telling it with WM_ENABLE when that changes.
void enable_window(HWND handle, bool enable);

}
