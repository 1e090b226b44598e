// SPDX-License-Identifier: MIT
// The atoms of the desktop's conventions that the windows use, fetched in
// one round trip.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace tav::display::x11 {

struct Atoms {
  Atom wm_protocols;
  Atom wm_delete_window;
  Atom wm_state;
  Atom net_wm_ping;
  Atom net_wm_name;
  Atom net_wm_icon_name;
  Atom utf8_string;
  Atom net_wm_pid;
  Atom net_wm_icon;
  Atom net_wm_window_type;
  Atom net_wm_window_type_normal;
  Atom net_wm_window_type_dialog;
  Atom net_wm_window_type_popup_menu;
  Atom net_wm_state;
  Atom net_wm_state_modal;
  Atom net_wm_state_maximized_vert;
  Atom net_wm_state_maximized_horz;
  Atom net_wm_moveresize;
  Atom net_active_window;
  Atom net_workarea;
  Atom net_frame_extents;
  Atom net_current_desktop;
  Atom net_supporting_wm_check;
  Atom net_supported;
  Atom motif_wm_hints;
};

Atoms intern_atoms(Display* display);

// The items of a property of 32-bit items of the type (CARDINAL, ATOM,
// WINDOW), at most `most` of them; none when the window lacks it, it has
// another type, or the window is gone.
std::vector<unsigned long> property_items(Display* display, Window window, Atom property, Atom type, long most);

}
