// SPDX-License-Identifier: MIT
#include "platform/display/x11/x_atoms.h"

#include <array>
#include <iterator>

namespace tav::display::x11 {

namespace {

// Fetches X atoms by name and reads window properties made of 32-bit items. A table pairs each
// name with the field of Atoms it fills, so a new atom needs a field and one table row; the
// request and the copying back follow from the table's size.
struct Named {
  char const* name;
  Atom Atoms::*atom;
};

}

Atoms intern_atoms(Display* display)
{
  static Named const table[] = {
    { "WM_PROTOCOLS", &Atoms::wm_protocols },
    { "WM_DELETE_WINDOW", &Atoms::wm_delete_window },
    { "WM_STATE", &Atoms::wm_state },
    { "_NET_WM_PING", &Atoms::net_wm_ping },
    { "_NET_WM_NAME", &Atoms::net_wm_name },
    { "_NET_WM_ICON_NAME", &Atoms::net_wm_icon_name },
    { "UTF8_STRING", &Atoms::utf8_string },
    { "_NET_WM_PID", &Atoms::net_wm_pid },
    { "_NET_WM_ICON", &Atoms::net_wm_icon },
    { "_NET_WM_WINDOW_TYPE", &Atoms::net_wm_window_type },
    { "_NET_WM_WINDOW_TYPE_NORMAL", &Atoms::net_wm_window_type_normal },
    { "_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::net_wm_window_type_dialog },
    { "_NET_WM_WINDOW_TYPE_POPUP_MENU", &Atoms::net_wm_window_type_popup_menu },
    { "_NET_WM_STATE", &Atoms::net_wm_state },
    { "_NET_WM_STATE_MODAL", &Atoms::net_wm_state_modal },
    { "_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::net_wm_state_maximized_vert },
    { "_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::net_wm_state_maximized_horz },
    { "_NET_WM_MOVERESIZE", &Atoms::net_wm_moveresize },
    { "_NET_ACTIVE_WINDOW", &Atoms::net_active_window },
    { "_NET_WORKAREA", &Atoms::net_workarea },
    { "_NET_FRAME_EXTENTS", &Atoms::net_frame_extents },
    { "_NET_CURRENT_DESKTOP", &Atoms::net_current_desktop },
    { "_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check },
    { "_NET_SUPPORTED", &Atoms::net_supported },
    { "_MOTIF_WM_HINTS", &Atoms::motif_wm_hints },
  };
  constexpr std::size_t count = std::size(table);
  std::array<char*, count> names {};
  // XInternAtoms takes non-const strings but does not write to them.
  for (std::size_t i = 0; i < count; ++i)
    names[i] = const_cast<char*>(table[i].name);
  std::array<Atom, count> atoms {};
  // False has the server create the atoms that do not exist yet. They come back in the order of
  // the names, which the loop below relies on.
  XInternAtoms(display, names.data(), static_cast<int>(count), False, atoms.data());
  Atoms a {};
  for (std::size_t i = 0; i < count; ++i)
    a.*(table[i].atom) = atoms[i];
  return a;
}

std::vector<unsigned long> property_items(Display* display, Window window, Atom property, Atom type, long most)
{
  std::vector<unsigned long> items;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The limit counts 32-bit units, one per item here, and a longer property is cut there without
  // notice. Xlib hands format 32 items over as an array of longs, even where a long is 64 bits,
  // hence the cast.
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual, &format, &count, &after, &data)
          == Success
      && data && format == 32 && actual == type)
    items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  // Data can be allocated even when the type or format was turned down above, so it is freed
  // outside that test.
  if (data)
    XFree(data);
  return items;
}

}
