// SPDX-License-Identifier: MIT
#include "platform/core/desktop_windows.h"

#include "platform/core/activity.h"
#include "platform/core/class_names.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system_state.h"
#include "platform/core/top_anchor.h"
#include "platform/core/window_manager.h"

namespace tav::core {

namespace {

using display::DesktopWindow;
using display::DesktopWindowKind;

bool is_menu(Window const& window)
{
  return window.class_name == menu_class;
}

DesktopWindow describe(Window const& window, HWND active)
{
  DesktopWindow d;
  d.id = window.handle;
  d.rect = window.rect;
  d.title = window.text;
  HWND const owner = desktop_child_of(window.owner);
  if (is_menu(window))
    d.kind = DesktopWindowKind::Menu;
  else if (owner && owner != window.handle)
    d.kind = DesktopWindowKind::Dialog;
  if (owner != window.handle)
    d.owner = owner;
  // A window whose owner takes no input while it is up is modal to it.
  if (d.kind == DesktopWindowKind::Dialog) {
    auto const* o = find_window(window.owner);
    d.modal = o && !o->enabled();
  }
  d.active = window.handle == active;
  send_message(window.handle, WM_DESKTOPWINDOW, &d, MPVOID);
  // A dialog without a title of its own is listed under its first label.
  if (d.title.empty() && d.kind == DesktopWindowKind::Dialog)
    d.title = first_label(window.handle);
  return d;
}

// The innermost modal window that holds up the desktop window: one whose
// owner, or an owner of its owner, is in it. Null when none does.
HWND modal_holding(HWND top)
{
  auto const& modals = system()->modals;
  for (auto it = modals.rbegin(); it != modals.rend(); ++it) {
    for (HWND w = it->window; auto const* window = find_window(w);) {
      HWND const owner = desktop_child_of(window->owner);
      if (!owner || owner == w)
        break;
      if (owner == top)
        return modals.back().window;
      w = owner;
    }
  }
  return NULLHANDLE;
}

}

void arrange_desktop_windows()
{
  auto* sys = system();
  // A device whose screen is the desktop has no windows of it to keep.
  if (!sys || !sys->device->on_users_desktop())
    return;
  HWND const active = desktop_child_of(frame_of(sys->focus ? sys->focus : NULLHANDLE));
  std::vector<DesktopWindow> now;
  for (HWND child : sys->windows.desktop().children) {
    auto const* w = find_window(child);
    if (w && w->visible() && !w->destroying)
      now.push_back(describe(*w, active));
  }
  if (now == sys->arranged)
    return;
  sys->arranged = now;
  sys->device->arrange(sys->arranged);
}

void keep_on_users_desktop(HWND handle)
{
  auto* sys = system();
  auto* w = find_window(handle);
  if (!sys || !w || w->parent != HWND_DESKTOP || is_menu(*w) || !sys->device->on_users_desktop())
    return;
  Rect const asked = w->placed;
  place_window(handle, kept_visible(w->rect, sys->windows.desktop().rect));
  if (auto* still = find_window(handle))
    still->placed = asked;
}

void close_desktop_window(display::CloseEvent const& event)
{
  auto const* w = find_window(event.window);
  if (!w || w->parent != HWND_DESKTOP || is_menu(*w))
    return;
  // A window that a modal window holds up (a dialog under its message box)
  // takes no input, so no Close either: closed under the box, it would be
  // gone while the box still asks about it.
  if (!w->enabled())
    return;
  // As Close in the window's system menu.
  post_message(w->handle, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void place_desktop_window(display::PlacedEvent const& event)
{
  auto* sys = system();
  auto* w = find_window(event.window);
  if (!sys || !w || w->parent != HWND_DESKTOP)
    return;
  display::PlacedEvent placed = event;
  if (!send_message(w->handle, WM_DESKTOPPLACED, &placed, MPVOID) && w->rect != event.rect) {
    place_window(w->handle, event.rect);
    invalidate_all(w->handle);
  }
  // The device was told of the window where it is now; the next arrangement
  // says where the window system keeps it.
  for (auto& d : sys->arranged)
    if (d.id == event.window) {
      d.rect = event.rect;
      d.minimized = event.minimized;
      d.maximized = event.maximized;
    }
}

void focus_desktop_window(display::FocusEvent const& event)
{
  set_screen_focused(event.focused);
  if (!event.focused)
    return;
  HWND const top = desktop_child_of(event.window);
  if (!top || desktop_child_of(focus()) == top)
    return;
  // The keyboard given to a window that a modal window holds up (by a
  // tool or a task bar, straight to the main window while its dialog is
  // open) stays with the modal window, as desktop toolkits keep it: the
  // keys the server delivers to the main window then reach the dialog.
  if (HWND const modal = modal_holding(top)) {
    if (desktop_child_of(focus()) != desktop_child_of(modal))
      set_focus(focus_inside(modal));
    return;
  }
  // The desktop gave the keyboard to another of the program's windows (by
  // its task switcher, say): that window takes the focus, as a click on it
  // would give it; one that takes no input leaves the focus where it is.
  if (accepts_input(top))
    set_focus(focus_inside(top));
}

}
