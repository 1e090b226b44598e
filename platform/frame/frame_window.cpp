// SPDX-License-Identifier: MIT
#include "platform/frame/frame_window.h"

#include <utility>

#include "platform/controls/menu.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/top_anchor.h"
#include "platform/core/window_manager.h"
#include "platform/frame/title_bar.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/presentation_space.h"

namespace tav::frame {

using core::desktop_rect;
using core::Rect;

namespace {

// Three quarters of the desktop each way, but at least 20 characters by 6
// lines where the desktop has room, centred, on the grid.
Rect default_restored_rect()
{
  // The room left over is split evenly and then rounded down to the grid. With a 640 by 400
  // desktop, an 8 by 16 grid and minimums that don't bite, the width is 480, the height goes from
  // 300 to 288, left is 80, and bottom goes from 56 to 48.
  Rect const d = desktop_rect();
  auto const& m = core::metrics();
  LONG const min_w = std::min<LONG>(20 * gpi::system_text_width(" "), d.width());
  LONG const min_h = std::min<LONG>(6 * m.char_height, d.height());
  LONG const w = core::snap_down(std::max<LONG>(d.width() * 3 / 4, min_w), m.grid.width);
  LONG const h = core::snap_down(std::max<LONG>(d.height() * 3 / 4, min_h), m.grid.height);
  LONG const left = core::snap_down((d.width() - w) / 2, m.grid.width);
  LONG const bottom = core::snap_down((d.height() - h) / 2, m.grid.height);
  return { left, bottom, left + w, bottom + h };
}

// Keeps a restored frame on the desktop after the desktop shrank.
Rect clamp_to_desktop(Rect r)
{
  // The size is cut before the position, so neither upper bound passed to clamp drops below 0. On
  // a desktop 640 wide, a frame 300 wide at left 500 moves to 340 and keeps its width.
  Rect const d = desktop_rect();
  LONG const w = std::min(r.width(), d.width());
  LONG const h = std::min(r.height(), d.height());
  LONG const left = std::clamp<LONG>(r.left, 0, std::max<LONG>(0, d.width() - w));
  LONG const bottom = std::clamp<LONG>(r.bottom, 0, std::max<LONG>(0, d.height() - h));
  return { left, bottom, left + w, bottom + h };
}

// Changes only the style of the direct children and keeps no record of what it was, so passing
// true marks every one of them visible. Placing and repainting are left to the caller.
void set_children_visible(HWND hwnd, bool visible)
{
  auto* window = core::find_window(hwnd);
  if (!window)
    return;
  for (HWND child : window->children)
    if (auto* c = core::find_window(child))
      core::set_visible_style(*c, visible);
}

void paint_frame(HWND hwnd)
{
  HPS hps = gpi::begin_paint(hwnd);
  auto* state = frame_state(hwnd);
  auto* window = core::find_window(hwnd);
  Rect const all { 0, 0, window->rect.width(), window->rect.height() };
  // The minimised form is one part that carries its own label, because the title bar child is
  // hidden then. This branch returns early, so it has to release the presentation space itself.
  if (state && state->size == Size::Minimized) {
    gpi::draw_part(hps, gpi::Part::MinimizedFrame, all, SYSCLR_ACTIVETITLETEXT, SYSCLR_ACTIVETITLE,
        gpi::PartState::Normal, state->title);
    gpi::release_space(hps);
    return;
  }
  gpi::fill_rect(hps, all, SYSCLR_WINDOWTEXT, SYSCLR_DIALOGBACKGROUND);
  // border_size is empty for a maximised frame, so the fill alone covers that case, and the
  // painted border always agrees with the room layout_frame leaves for it.
  if (!border_size(hwnd).empty()) {
    bool const dialog = (window->style & FS_DLGBORDER) != 0;
    gpi::draw_part(hps, dialog ? gpi::Part::DialogBorder : gpi::Part::SizingBorder, all, SYSCLR_WINDOWFRAME,
        SYSCLR_DIALOGBACKGROUND);
  }
  gpi::release_space(hps);
}

// Returns true when the key is used up, which frame_proc reports as TRUE. The order of the tests
// matters: Alt+Space comes before the minimised case so that the system menu can still be opened
// there, and the minimised case comes before the menu bar, which is hidden at that size.
bool handle_key(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  USHORT const flags = SHORT1FROMMP(mp1);
  USHORT const ch = SHORT1FROMMP(mp2);
  USHORT const vk = SHORT2FROMMP(mp2);
  auto* state = frame_state(hwnd);
  if (!state)
    return false;
  HWND const menu = core::child_by_id(hwnd, FID_MENU);
  if ((flags & KC_ALT) && ch == ' ' && (state->flags & FCF_SYSMENU)) {
    open_system_menu(hwnd);
    return true;
  }
  if (state->size == Size::Minimized) {
    if ((flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER))
      restore_frame(hwnd);
    // A minimised frame swallows every other key, so none goes on to the menu bar tests below.
    return true;
  }
  if (menu && (flags & KC_VIRTUALKEY) && vk == VK_F10) {
    controls::activate_menu_bar(menu, 0);
    return true;
  }
  // Space and control characters are kept out, so Alt+Space never searches the menu bar, even in a
  // frame without a system menu. The menu bar's answer decides whether the key counts as handled.
  if (menu && (flags & KC_ALT) && (flags & KC_CHAR) && ch > ' ')
    return controls::activate_menu_bar(menu, static_cast<char>(ch));
  return false;
}

// The system menu offers the sizes that the frame is not at.
controls::SystemMenuSizes menu_sizes_of(Size size)
{
  // A maximised frame gives true, true, false: it can be restored or minimised, but not maximised
  // again.
  return { size != Size::Restored, size != Size::Minimized, size != Size::Maximized };
}

}

// The result can be null, for instance before WM_CREATE has stored the state, so callers test it.
// The window owns the object; the pointer is only borrowed.
FrameState* frame_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<FrameState>(window);
}

Border border_size(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto* state = frame_state(hwnd);
  if (!window || !state || state->size != Size::Restored)
    return {};
  // Either the creation flags or the window style can ask for a border, so a frame created with no
  // flags still gets one from FS_DLGBORDER.
  bool const bordered = (state->flags & (FCF_SIZEBORDER | FCF_DLGBORDER)) || (window->style & FS_DLGBORDER);
  if (!bordered)
    return {};
  return { core::metrics().border.width, core::metrics().border.height };
}

// Works from the top edge down, with y growing upwards, and gives the client what is left. In a
// frame 300 high with a border of 4 and bars of 20 each, the title bar takes 276 to 296, the menu
// bar 256 to 276 and the client 4 to 256. It depends only on the current rectangle and state, so
// calling it again is harmless.
void layout_frame(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto* state = frame_state(hwnd);
  if (!window || !state || state->size == Size::Minimized)
    return;
  Border const b = border_size(hwnd);
  LONG const w = window->rect.width();
  LONG top = window->rect.height() - b.height;
  LONG const left = b.width;
  LONG const right = std::max(left, w - b.width);
  LONG const bottom = b.height;
  auto strip = [&](ULONG id, LONG height) {
    // A bar that doesn't exist takes no room, since top is lowered only for a child that is found.
    // In a frame too short for its bars, low stops at the bottom border, so a bar shrinks to
    // nothing instead of turning upside down.
    if (HWND child = core::child_by_id(hwnd, id)) {
      LONG const low = std::max(bottom, top - height);
      core::place_window(child, { left, low, right, std::max(low, top) });
      top = low;
    }
  };
  strip(FID_TITLEBAR, core::metrics().title_bar_height);
  strip(FID_MENU, core::metrics().menu_bar_height);
  if (HWND client = core::child_by_id(hwnd, FID_CLIENT))
    core::place_window(client, { left, bottom, right, std::max(bottom, top) });
}

// Every change of size made by command, key or desktop event comes through here. What the old size
// must leave behind is recorded first, then the state changes, then the windows are placed, and
// the focus moves last.
void set_frame_size(HWND hwnd, Size size)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  // Only leaving the restored size records the rectangle. Going from maximised to minimised must
  // not, or the full desktop would replace the place to restore to.
  if (state->size == Size::Restored && size != Size::Restored)
    state->restored = core::find_window(hwnd)->rect;
  bool const was_minimized = state->size == Size::Minimized;
  // Minimising twice must not record again: before_minimized would become Minimized and
  // restore_frame could no longer bring the frame back. The focus is read here because the frame
  // takes it for itself further down.
  if (size == Size::Minimized && !was_minimized) {
    state->before_minimized = state->size;
    HWND const focused = core::focus();
    state->focus_before_minimized = core::is_descendant(focused, hwnd) ? focused : NULLHANDLE;
  }
  // This has to come before the placing and focus calls: border_size and layout_frame read the new
  // size, and the WM_SETFOCUS case uses it to decide whether the client gets the focus.
  state->size = size;
  Rect const d = desktop_rect();
  Rect target;
  switch (size) {
  case Size::Maximized:
    target = d;
    break;
  case Size::Minimized:
    target = { 0, 0, std::min<LONG>(core::metrics().minimized.width, d.width()),
      std::min<LONG>(core::metrics().minimized.height, d.height()) };
    break;
  case Size::Restored:
    // An empty rectangle means no place has been recorded yet, so the default one is used. The
    // clamped result isn't written back to state->restored.
    target = clamp_to_desktop(state->restored.empty() ? default_restored_rect() : state->restored);
    break;
  }
  set_children_visible(hwnd, size != Size::Minimized);
  core::place_window(hwnd, target);
  layout_frame(hwnd);
  core::invalidate_all(hwnd);
  if (HWND title = core::child_by_id(hwnd, FID_TITLEBAR))
    core::invalidate_all(title);
  if (size == Size::Minimized) {
    core::set_focus(hwnd);
    return;
  }
  // A restored frame gives the focus back to the window inside it that had
  // it when it was minimised (the list of an open dialog, say), while that
  // window still lives there.
  HWND const before = std::exchange(state->focus_before_minimized, NULLHANDLE);
  // The focus moves only if the frame itself still holds it, so a window elsewhere that has taken
  // it meanwhile keeps it. The saved handle was cleared above and serves for one restore only.
  if (was_minimized && core::focus() == hwnd && before != hwnd && core::find_window(before)
      && core::is_descendant(before, hwnd))
    core::set_focus(before);
  else if (HWND client = core::child_by_id(hwnd, FID_CLIENT); client && core::focus() == hwnd)
    core::set_focus(client);
}

// Restoring can take two steps: a frame that was maximised and then minimised comes back
// maximised, and a second call takes it to its restored rectangle.
void restore_frame(HWND hwnd)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  set_frame_size(hwnd, state->size == Size::Minimized ? state->before_minimized : Size::Restored);
}

void open_system_menu(HWND hwnd)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  // The menu hangs from the lower edge of the title bar, inside the border. A minimised frame has
  // neither bar nor border here, so its menu starts at the frame's top edge and opens upwards.
  Rect const at = core::screen_rect(hwnd);
  Border const b = border_size(hwnd);
  LONG const bar = state->size == Size::Minimized ? 0 : core::metrics().title_bar_height;
  controls::open_system_menu(hwnd, at.left + b.width, at.top - b.height - bar, menu_sizes_of(state->size),
      state->size == Size::Minimized ? controls::MenuPlacement::Above : controls::MenuPlacement::Below);
}

void take_desktop_place(HWND hwnd, display::PlacedEvent const& placed)
{
  auto* state = frame_state(hwnd);
  auto* window = core::find_window(hwnd);
  if (!state || !window)
    return;
  // Minimised and brought back by the task bar, maximised and restored by
  // the window manager's own keys: the frame takes the size it was given.
  if (placed.minimized != (state->size == Size::Minimized)) {
    if (placed.minimized)
      set_frame_size(hwnd, Size::Minimized);
    else
      restore_frame(hwnd);
    // Only the change of state is taken from such an event; the frame's rectangle comes from
    // set_frame_size, not from placed.rect.
    return;
  }
  if (placed.minimized)
    return;
  if (placed.maximized && state->size != Size::Maximized) {
    set_frame_size(hwnd, Size::Maximized);
    return;
  }
  // A report of the place the frame already has must stop here, or it would turn a maximised frame
  // into a restored one.
  if (placed.rect == window->rect)
    return;
  // Moved or sized on the desktop: that is where the frame is now, and where
  // restoring it brings it back to.
  state->size = Size::Restored;
  state->restored = placed.rect;
  core::place_window(hwnd, placed.rect);
  layout_frame(hwnd);
  core::invalidate_all(hwnd);
}

MRESULT frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_CREATE: {
    auto state = std::make_unique<FrameState>();
    // mp1 points to the creation flags; without it they stay 0, which means no border, system menu
    // or buttons by flag.
    if (mp1)
      state->flags = *static_cast<ULONG const*>(mp1);
    if (auto* window = core::find_window(hwnd)) {
      // An empty creation rectangle stays empty here, which later makes set_frame_size choose the
      // default place.
      state->restored = window->rect;
      window->state = std::move(state);
    }
    return nullptr;
  }
  case WM_PAINT:
    paint_frame(hwnd);
    return nullptr;
  case WM_SIZE:
    layout_frame(hwnd);
    return nullptr;
  case core::WM_MINMAXFRAME: {
    ULONG const which = LONGFROMMP(mp1);
    if (which == SWP_RESTORE)
      restore_frame(hwnd);
    else
      set_frame_size(hwnd, which == SWP_MAXIMIZE ? Size::Maximized : Size::Minimized);
    return nullptr;
  }
  case core::WM_DESKTOPSIZED:
    if (auto* state = frame_state(hwnd)) {
      // A restored frame that the user cannot size (a dialog) keeps its
      // size where the desktop kept it (its top left corner on a smaller
      // desktop): its controls stand where its template put them, so cut
      // down it would lose its top.
      if (state->size == Size::Restored && !(state->flags & FCF_SIZEBORDER))
        return nullptr;
      // The place a restored frame is shown at keeps its distance from the
      // top of the screen, as every window on the desktop does.
      if (!state->restored.empty())
        state->restored = core::moved_with_top(state->restored, LONGFROMMP(mp1), desktop_rect().height());
      // Asking for the size the frame already has fits it to the new desktop. As the size doesn't
      // change, neither the shifted rectangle nor before_minimized is overwritten.
      set_frame_size(hwnd, state->size);
    }
    return nullptr;
  case WM_COMMAND:
    if (HWND client = core::child_by_id(hwnd, FID_CLIENT))
      return core::send_message(client, WM_COMMAND, mp1, mp2);
    return nullptr;
  case WM_SYSCOMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case SC_CLOSE:
      if (HWND client = core::child_by_id(hwnd, FID_CLIENT))
        return core::send_message(client, WM_CLOSE, MPVOID, MPVOID);
      // Sent as a message and not handled in place, so that a window procedure wrapped around this
      // one, such as a dialog's, sees the close too.
      return core::send_message(hwnd, WM_CLOSE, MPVOID, MPVOID);
    case SC_MINIMIZE:
      set_frame_size(hwnd, Size::Minimized);
      return nullptr;
    case SC_MAXIMIZE:
      set_frame_size(hwnd, Size::Maximized);
      return nullptr;
    case SC_RESTORE:
      restore_frame(hwnd);
      return nullptr;
    default:
      return nullptr;
    }
  case WM_CLOSE:
    if (HWND client = core::child_by_id(hwnd, FID_CLIENT))
      return core::send_message(client, WM_CLOSE, MPVOID, MPVOID);
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  case WM_CHAR:
    return handle_key(hwnd, mp1, mp2) ? MRFROMLONG(TRUE) : nullptr;
  case WM_SETFOCUS:
    // A frame that is given the focus hands it on to its client.
    if (LONGFROMMP(mp2)) {
      auto* state = frame_state(hwnd);
      HWND client = core::child_by_id(hwnd, FID_CLIENT);
      // A minimised frame keeps the focus, as its client is hidden and the frame handles the keys
      // that restore it.
      if (client && state && state->size != Size::Minimized)
        core::set_focus(client);
    }
    return nullptr;
  case WM_BUTTON1DOWN:
    if (auto* state = frame_state(hwnd); state && state->size == Size::Minimized)
      open_system_menu(hwnd);
    else {
      // The frame's own area is its border: a press there sizes it.
      LONG const x = static_cast<SHORT>(SHORT1FROMMP(mp1));
      LONG const y = static_cast<SHORT>(SHORT2FROMMP(mp1));
      // Points off the border give 0 edges, for which begin_frame_drag does nothing.
      begin_frame_drag(hwnd, hwnd, border_edges_at(hwnd, x, y), x, y);
    }
    return nullptr;
  case WM_MOUSEMOVE:
  case WM_BUTTON1UP:
    // A drag begun on the title bar has the mouse captured for that window, so this call returns
    // false for it.
    if (continue_frame_drag(hwnd, hwnd, msg, mp1))
      return MRFROMLONG(TRUE);
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  case WM_BUTTON1DBLCLK:
    if (auto* state = frame_state(hwnd); state && state->size == Size::Minimized)
      restore_frame(hwnd);
    return nullptr;
  case core::WM_DESKTOPWINDOW:
    if (auto* state = frame_state(hwnd)) {
      // mp1 is the caller's structure, filled in place. An empty title leaves the caller's own
      // untouched, and TRUE says that the frame has answered.
      auto& shown = *static_cast<display::DesktopWindow*>(mp1);
      if (!state->title.empty())
        shown.title = state->title;
      shown.maximized = state->size == Size::Maximized;
      shown.minimized = state->size == Size::Minimized;
      return MRFROMLONG(TRUE);
    }
    return nullptr;
  case core::WM_DESKTOPPLACED:
    if (frame_state(hwnd)) {
      take_desktop_place(hwnd, *static_cast<display::PlacedEvent const*>(mp1));
      return MRFROMLONG(TRUE);
    }
    return nullptr;
  case core::WM_FOCUSAREA:
    // A minimised frame shows its label after the system-menu glyph.
    if (auto* state = frame_state(hwnd); state && state->size == Size::Minimized) {
      auto* window = core::find_window(hwnd);
      LONG const w = window->rect.width();
      *static_cast<Rect*>(mp1) = { std::min(core::metrics().title_button_width, w), 0, w, window->rect.height() };
      return MRFROMLONG(TRUE);
    }
    return nullptr;
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}

}
