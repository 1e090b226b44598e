// SPDX-License-Identifier: MIT
#include "platform/core/activity.h"

#include "platform/core/class_names.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system_state.h"
#include "platform/core/window_manager.h"

namespace tav::core {

namespace {

HWND title_bar_of(Window const& window)
{
  for (HWND child : window.children)
    if (auto const* c = find_window(child); c && c->id == FID_TITLEBAR)
      return child;
  return NULLHANDLE;
}

// A frame shows its activity on its title bar alone; a window without one
// (a message box) is painted again whole.
void show_activity(HWND window)
{
  auto const* w = find_window(window);
  if (!w)
    return;
  if (HWND const bar = title_bar_of(*w))
    invalidate_all(bar);
  else
    invalidate_all(window);
}

HWND active_top()
{
  auto* sys = system();
  if (!sys || !sys->screen_focused)
    return NULLHANDLE;
  HWND taker = sys->focus;
  if (!taker || !accepts_input(taker))
    taker = sys->modals.empty() ? NULLHANDLE : sys->modals.back().window;
  HWND frame = frame_of(taker);
  // A pull-down or a system menu stands on the desktop and takes the keys
  // while it is up, yet the frame it belongs to stays active, as on every
  // desktop: the menu leads to its owner, the menu bar or the frame.
  // Menus open a few deep at most; the bound keeps a made-up ring of
  // owners from holding the loop.
  auto const* w = find_window(frame);
  for (int depth = 0; depth < 8 && w && w->class_name == menu_class && w->owner; ++depth, w = find_window(frame))
    frame = frame_of(w->owner);
  return frame;
}

}

HWND frame_of(HWND handle)
{
  for (auto* w = find_window(handle); w && w->handle != HWND_DESKTOP; w = find_window(w->parent))
    if (w->parent == HWND_DESKTOP || title_bar_of(*w))
      return w->handle;
  return NULLHANDLE;
}

bool is_active(HWND frame)
{
  // With nothing active, active_top() is null as well, so a null frame must be ruled out first.
  return frame && active_top() == frame;
}

void refresh_activity()
{
  auto* sys = system();
  if (!sys)
    return;
  HWND const now = active_top();
  if (now == sys->shown_active)
    return;
  // Either handle may be null or already destroyed; show_activity then does nothing.
  show_activity(sys->shown_active);
  show_activity(now);
  sys->shown_active = now;
}

void set_screen_focused(bool focused)
{
  auto* sys = system();
  if (!sys || sys->screen_focused == focused)
    return;
  sys->screen_focused = focused;
  if (focused || !sys->capture)
    return;
  Rect const origin = screen_rect(sys->capture);
  post_message(sys->capture, WM_BUTTON1UP, MPFROM2SHORT(sys->pointer.x - origin.left, sys->pointer.y - origin.bottom),
      MPFROMLONG(k_released_outside));
}

}
