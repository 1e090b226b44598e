// SPDX-License-Identifier: MIT
#include "platform/frame/frame_drag.h"

#include <algorithm>

#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/frame/frame_window.h"

namespace tav::frame {

namespace {

using core::Rect;

POINTL to_screen(HWND window, MPARAM mp1)
{
  Rect const r = core::screen_rect(window);
  return { r.left + static_cast<SHORT>(SHORT1FROMMP(mp1)), r.bottom + static_cast<SHORT>(SHORT2FROMMP(mp1)) };
}

LONG snap(LONG value, LONG step)
{
  return step > 1 ? core::floor_div(value + step / 2, step) * step : value;
}

// The smallest frame the border sizes to: room for the title bar's three
// buttons and a line of client across, the bars and borders up.
display::Size smallest(HWND frame)
{
  auto const& m = core::metrics();
  Border const b = border_size(frame);
  return { 4 * m.title_button_width + 2 * b.width,
    m.title_bar_height + m.menu_bar_height + m.menu_item_height + 2 * b.height };
}

}

std::uint8_t border_edges_at(HWND frame, LONG x, LONG y)
{
  auto* window = core::find_window(frame);
  if (!window)
    return 0;
  Border const b = border_size(frame);
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  // A corner takes both of its edges within a title bar's height of it.
  LONG const corner = core::metrics().title_bar_height;
  bool const on_side = x < b.width || x >= w - b.width;
  bool const on_end = y < b.height || y >= h - b.height;
  std::uint8_t edges = 0;
  if (x < b.width || (on_end && x < corner))
    edges |= EdgeLeft;
  if (x >= w - b.width || (on_end && x >= w - corner))
    edges |= EdgeRight;
  if (y < b.height || (on_side && y < corner))
    edges |= EdgeBottom;
  if (y >= h - b.height || (on_side && y >= h - corner))
    edges |= EdgeTop;
  return edges;
}

void begin_frame_drag(HWND frame, HWND pressed, std::uint8_t edges, LONG x, LONG y)
{
  auto* state = frame_state(frame);
  auto* window = core::find_window(frame);
  if (!state || !window || state->size != Size::Restored || edges == 0)
    return;
  if (edges != k_move && !(state->flags & FCF_SIZEBORDER))
    return;
  // On the user's desktop its window manager moves and sizes the window,
  // so that its snapping and tiling work as for every other window.
  if (window->parent == HWND_DESKTOP && core::device().begin_move(frame, edges))
    return;
  state->drag.edges = edges;
  state->drag.start = to_screen(pressed, MPFROM2SHORT(x, y));
  state->drag.start_rect = window->rect;
  core::capture_mouse(pressed);
}

bool continue_frame_drag(HWND frame, HWND pressed, USHORT msg, MPARAM mp1)
{
  auto* state = frame_state(frame);
  if (!state || state->drag.edges == 0 || core::capture() != pressed)
    return false;
  POINTL const at = to_screen(pressed, mp1);
  auto const& grid = core::metrics().grid;
  LONG const dx = snap(at.x - state->drag.start.x, grid.width);
  LONG const dy = snap(at.y - state->drag.start.y, grid.height);
  FrameDrag const& d = state->drag;
  Rect r = d.start_rect;
  display::Size const least = smallest(frame);
  // The frame's top stays at or below the screen's top, wherever the
  // pointer goes: a title bar above it could not be taken again.
  LONG const screen_top = core::desktop_rect().top;
  if (d.edges == k_move) {
    r = r.offset(dx, dy);
    if (r.top > screen_top && r.top > d.start_rect.top)
      r = r.offset(0, std::max(screen_top, d.start_rect.top) - r.top);
  } else {
    if (d.edges & EdgeLeft)
      r.left = std::min(r.left + dx, r.right - least.width);
    if (d.edges & EdgeRight)
      r.right = std::max(r.right + dx, r.left + least.width);
    if (d.edges & EdgeBottom)
      r.bottom = std::min(r.bottom + dy, r.top - least.height);
    if (d.edges & EdgeTop)
      r.top = std::max(std::min(r.top + dy, std::max(screen_top, d.start_rect.top)), r.bottom + least.height);
  }
  if (r != core::find_window(frame)->rect) {
    core::place_window(frame, r);
    layout_frame(frame);
    core::invalidate_all(frame);
    state->restored = r;
  }
  if (msg == WM_BUTTON1UP) {
    state->drag.edges = 0;
    core::release_capture(pressed);
  }
  return true;
}

}
