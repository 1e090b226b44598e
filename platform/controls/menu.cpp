// SPDX-License-Identifier: MIT
#include "platform/controls/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/controls/menu_layout.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"

namespace tav::controls {

using core::Rect;

namespace {

// Runs the menu bar, its pull-downs and the system menu over one kind of state, MenuState.
// menu_proc passes keys and mouse to the handlers of the bar or of the pull-down, which act
// through open_popup, close_popup, end_menu and choose. Bar and pull-down are separate windows
// linked by popup and bar_window; an open pull-down holds the focus and the mouse capture. Closing
// one destroys its state too, so handlers copy what they still need and leave their MenuState
// alone afterwards. Coordinates grow upward from the bottom left.
void close_popup(HWND bar_or_popup);
void end_menu(HWND any);

// Closes any open pull-down and moves the bar's highlight to index. A new pull-down follows only
// for a submenu with items, so a plain entry is highlighted and opens nothing.
void open_popup(HWND bar, int index)
{
  auto* s = menu_state(bar);
  if (!s || index < 0 || index >= static_cast<int>(s->entries.size()))
    return;
  close_popup(bar);
  // Fetched again, as closing destroys a window and can move the focus, and either may run other
  // code.
  s = menu_state(bar);
  s->selected = index;
  core::invalidate_all(bar);
  auto const& entry = s->entries[static_cast<std::size_t>(index)];
  if (!(entry.style & MIS_SUBMENU) || entry.items.empty())
    return;

  // The pull-down gets its own copy of the items and of where commands go, so choose needs no
  // state but this. bar_window tells end_menu and popup_key that it is no system menu.
  auto state = std::make_unique<MenuState>();
  state->entries = entry.items;
  state->notify = s->notify;
  state->command_msg = s->command_msg;
  state->bar_window = bar;
  state->selected = step(*state, -1, 1);
  Rect const at = core::screen_rect(bar);
  LONG const x = at.left + bar_item_x(*s, index);
  core::Size const size = popup_size(*state);
  Rect const d = core::desktop_rect();
  // Shifted left where it would pass the right edge: on a desktop 640 wide, a pull-down 150 wide
  // wanted at 600 goes to 490. One wider than the desktop starts at 0.
  LONG const left = std::clamp<LONG>(x, 0, std::max<LONG>(0, d.width() - size.width));
  // The top edge meets the bar's bottom if there is room below. For a height of 120, a bar bottom
  // of 300 gives 180 to 300, and one of 80 gives 0 to 120, over the bar.
  LONG const top = std::max<LONG>(at.bottom, size.height);

  core::CreateParams p;
  p.parent = HWND_DESKTOP;
  p.class_name = WC_MENU;
  p.style = WS_VISIBLE;
  p.owner = bar;
  p.rect = { left, top - size.height, left + size.width, top };
  HWND popup = core::create_window(p);
  if (!popup)
    return;
  core::find_window(popup)->state = std::move(state);
  if (auto* bs = menu_state(bar))
    bs->popup = popup;
  // The focus brings keys to popup_key; the capture brings presses outside the pull-down to
  // popup_mouse, which can then close it.
  core::set_focus(popup);
  core::capture_mouse(popup);
}

// The bar gets the focus back only while it is active, so Escape in a pull-down returns to the
// bar, but leaving the menu does not stop there.
void close_popup(HWND bar)
{
  auto* s = menu_state(bar);
  if (!s || !s->popup)
    return;
  HWND const popup = s->popup;
  // Cleared before the window goes, so that a call made during its destruction finds nothing left
  // to close.
  s->popup = NULLHANDLE;
  core::release_capture(popup);
  core::destroy_window(popup);
  if (core::find_window(bar) && s->active)
    core::set_focus(bar);
}

// Leaves menu mode from the bar or any of its pull-downs, giving the focus
// back to where it was.
void end_menu(HWND any)
{
  auto* s = menu_state(any);
  if (!s)
    return;
  HWND const bar = s->bar ? any : s->bar_window;
  if (!bar) {
    // A system menu: a pull-down of its own.
    HWND const back = s->return_focus;
    // The window to return to was copied out first, as s goes with the window destroyed here.
    core::release_capture(any);
    core::destroy_window(any);
    if (core::find_window(back))
      core::set_focus(back);
    return;
  }
  auto* bs = menu_state(bar);
  if (!bs)
    return;
  // Cleared before close_popup, which would otherwise give the focus to the bar first.
  bs->active = false;
  close_popup(bar);
  bs = menu_state(bar);
  bs->selected = -1;
  core::invalidate_all(bar);
  HWND const back = bs->return_focus;
  bs->return_focus = NULLHANDLE;
  if (core::find_window(back))
    core::set_focus(back);
}

void choose(HWND popup, int index)
{
  auto* s = menu_state(popup);
  if (!s || index < 0 || index >= static_cast<int>(s->entries.size()))
    return;
  auto const& e = s->entries[static_cast<std::size_t>(index)];
  if (!e.selectable())
    return;
  // Copied out before end_menu, which destroys the pull-down and, with it, the entry e refers to.
  HWND const notify = s->notify;
  ULONG const msg = s->command_msg;
  USHORT const id = e.id;
  end_menu(popup);
  core::post_message(notify, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

void bar_key(HWND hwnd, MenuState& s, USHORT flags, USHORT ch, USHORT vk)
{
  int const n = static_cast<int>(s.entries.size());
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
    case VK_ESC:
    case VK_F10:
      end_menu(hwnd);
      return;
    case VK_LEFT:
      // On the user's desktop, Left of the first item is the frame's system
      // menu, which the bar opens as Alt+Space would: the keyboard's way to
      // it where the window manager keeps Alt+Space for its own window
      // menu. The terminal keeps its bar as it was.
      if (s.selected <= 0 && s.notify && core::device().on_users_desktop()) {
        HWND const frame = s.notify;
        end_menu(hwnd);
        core::post_message(frame, WM_CHAR, MPFROM2SHORT(KC_ALT | KC_CHAR, 1), MPFROM2SHORT(' ', 0));
        return;
      }
      [[fallthrough]];
    case VK_RIGHT:
      if (n > 0) {
        // In C++ % keeps the sign of the dividend, hence the added n: with 4 items, Left from 0
        // gives -1, then 3, and Right from 3 gives 0.
        s.selected = ((s.selected + (vk == VK_LEFT ? -1 : 1)) % n + n) % n;
        core::invalidate_all(hwnd);
      }
      return;
    case VK_DOWN:
    case VK_NEWLINE:
    case VK_ENTER:
      open_popup(hwnd, s.selected);
      return;
    default:
      break;
    }
  }
  if ((flags & KC_CHAR) && ch > ' ') {
    int const i = find_mnemonic(s, static_cast<char>(ch));
    if (i >= 0)
      open_popup(hwnd, i);
  }
}

void popup_key(HWND hwnd, MenuState& s, USHORT flags, USHORT ch, USHORT vk)
{
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
    case VK_ESC:
      if (s.bar_window)
        close_popup(s.bar_window);
      else
        end_menu(hwnd);
      return;
    case VK_F10:
      end_menu(hwnd);
      return;
    case VK_UP:
    case VK_DOWN:
      // step passes over separators and disabled items and wraps at the ends; on -1 there is
      // nothing to select.
      if (int const i = step(s, s.selected, vk == VK_UP ? -1 : 1); i >= 0) {
        s.selected = i;
        core::invalidate_all(hwnd);
      }
      return;
    case VK_LEFT:
    case VK_RIGHT:
      // A system menu has no bar, so these keys do nothing there. next is worked out before
      // open_popup destroys this pull-down and s with it.
      if (auto* bs = menu_state(s.bar_window); bs && !bs->entries.empty()) {
        int const n = static_cast<int>(bs->entries.size());
        int const next = ((bs->selected + (vk == VK_LEFT ? -1 : 1)) % n + n) % n;
        open_popup(s.bar_window, next);
      }
      return;
    case VK_NEWLINE:
    case VK_ENTER:
      choose(hwnd, s.selected);
      return;
    default:
      break;
    }
  }
  if ((flags & KC_CHAR) && ch > ' ') {
    int const i = find_mnemonic(s, static_cast<char>(ch));
    if (i >= 0)
      choose(hwnd, i);
  }
}

// Sends a double-click at a screen point to the window there, as the input
// router would have with no menu holding the mouse.
void pass_double_click_on(LONG sx, LONG sy)
{
  HWND const target = core::window_at(sx, sy);
  if (target == HWND_DESKTOP || !core::accepts_input(target))
    return;
  Rect const origin = core::screen_rect(target);
  // Made relative to the target's bottom left corner: screen point 130, 90 on a window at 100, 50
  // is sent as 30, 40.
  core::send_message(target, WM_BUTTON1DBLCLK, MPFROM2SHORT(sx - origin.left, sy - origin.bottom), MPVOID);
}

// With the mouse captured, x and y may lie outside the pull-down. A press selects and the release
// chooses, so both a click and a drag from the bar to an item work.
void popup_mouse(HWND hwnd, MenuState& s, USHORT msg, LONG x, LONG y)
{
  int const i = popup_item_at(hwnd, s, x, y);
  auto* window = core::find_window(hwnd);
  bool const inside = Rect { 0, 0, window->rect.width(), window->rect.height() }.contains(x, y);
  if (msg == WM_MOUSEMOVE || msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    if (i >= 0 && s.entries[static_cast<std::size_t>(i)].selectable() && i != s.selected) {
      s.selected = i;
      core::invalidate_all(hwnd);
    }
    if (msg == WM_MOUSEMOVE || inside)
      return;
    // A press outside the pull-down: on its bar it switches menus or closes
    // this one; anywhere else it leaves the menu.
    Rect const here = core::screen_rect(hwnd);
    LONG const sx = here.left + x;
    LONG const sy = here.bottom + y;
    HWND const bar = s.bar_window;
    bool const on_bar = bar && core::screen_rect(bar).contains(sx, sy);
    if (on_bar) {
      auto* bs = menu_state(bar);
      int const item = bar_item_at(*bs, sx - core::screen_rect(bar).left);
      // A press on the item already open, or on the bar's empty part, goes on to end_menu.
      if (item >= 0 && item != bs->selected) {
        open_popup(bar, item);
        return;
      }
    }
    end_menu(hwnd);
    // The first press of a double-click opened this menu (on a system-menu
    // glyph or a minimised frame's icon); the second one still belongs to
    // the window under the pointer, which acts on double-clicks.
    if (msg == WM_BUTTON1DBLCLK && !on_bar)
      pass_double_click_on(sx, sy);
    return;
  }
  // If the press that opened the pull-down is released outside it, i is -1 and the menu stays
  // open. A disabled item is not selected, so a release there does nothing.
  if (msg == WM_BUTTON1UP && i >= 0 && i == s.selected)
    choose(hwnd, i);
}

}

// Builds the bar from a flat template: a level 0 item starts a top entry, and the level 1 items
// after it form its pull-down. A deeper level, or a level 1 item with no entry before it, gives
// false. The new state is installed last, so on failure the bar keeps the menu it had.
bool load_menu_bar(HWND bar, MENUTEMPLATE const& menu, HWND notify)
{
  auto* window = core::find_window(bar);
  if (!window || (menu.cItems && !menu.aItems))
    return false;
  auto state = std::make_unique<MenuState>();
  state->bar = true;
  state->notify = notify;
  for (USHORT i = 0; i < menu.cItems; ++i) {
    auto const& item = menu.aItems[i];
    MenuEntry entry = parse_menu_text(item.afStyle, item.afAttribute, item.id, item.pszText);
    if (item.level == 0) {
      state->entries.push_back(std::move(entry));
    } else if (item.level == 1 && !state->entries.empty()) {
      state->entries.back().items.push_back(std::move(entry));
    } else {
      return false;
    }
  }
  window->state = std::move(state);
  core::invalidate_all(bar);
  return true;
}

bool activate_menu_bar(HWND bar, char mnemonic)
{
  auto* s = menu_state(bar);
  if (!s || s->entries.empty())
    return false;
  int const index = mnemonic ? find_mnemonic(*s, mnemonic) : 0;
  if (index < 0)
    return false;
  // Noted only on entering menu mode: a later call would find the focus on the bar or its
  // pull-down and lose the window to return to.
  if (!s->active) {
    s->active = true;
    s->return_focus = core::focus();
  }
  s->selected = index;
  core::set_focus(bar);
  core::invalidate_all(bar);
  if (mnemonic)
    open_popup(bar, index);
  return true;
}

// Opens a pull-down without a bar: bar_window stays null, by which end_menu knows a system menu,
// and its own state holds the focus to return to.
void open_system_menu(HWND frame, LONG x, LONG top, SystemMenuSizes sizes, MenuPlacement placement)
{
  auto state = std::make_unique<MenuState>();
  state->notify = frame;
  state->command_msg = WM_SYSCOMMAND;
  state->return_focus = core::focus();
  auto add = [&](PCSZ text, USHORT id, bool enabled) {
    state->entries.push_back(parse_menu_text(MIS_TEXT, enabled ? 0 : MIA_DISABLED, id, text));
  };
  add("~Restore", SC_RESTORE, sizes.restore);
  add("Mi~nimize", SC_MINIMIZE, sizes.minimize);
  add("Ma~ximize", SC_MAXIMIZE, sizes.maximize);
  state->entries.push_back(parse_menu_text(MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr));
  add("~Close", SC_CLOSE, true);
  state->selected = step(*state, -1, 1);

  core::Size const size = popup_size(*state);
  Rect const d = core::desktop_rect();
  LONG const left = std::clamp<LONG>(x, 0, std::max<LONG>(0, d.width() - size.width));
  LONG const wanted = placement == MenuPlacement::Above ? top + size.height : top;
  // Keeps the menu on the desktop. With a height of 100 on a desktop 480 high and top at 60, Below
  // is raised to span 0 to 100, while Above spans 60 to 160. The min keeps the bounds in order for
  // a menu taller than the desktop.
  LONG const t = std::clamp<LONG>(wanted, std::min<LONG>(size.height, d.height()), d.height());
  core::CreateParams p;
  p.parent = HWND_DESKTOP;
  p.class_name = WC_MENU;
  p.style = WS_VISIBLE;
  p.owner = frame;
  p.rect = { left, t - size.height, left + size.width, t };
  HWND popup = core::create_window(p);
  if (!popup)
    return;
  core::find_window(popup)->state = std::move(state);
  core::set_focus(popup);
  core::capture_mouse(popup);
}

MRESULT menu_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  auto* s = menu_state(hwnd);
  if (!s)
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  switch (msg) {
  case WM_PAINT:
    if (s->bar)
      paint_bar(hwnd, *s);
    else
      paint_popup(hwnd, *s);
    return nullptr;
  case WM_CHAR:
    if (SHORT1FROMMP(mp1) & KC_KEYUP)
      return nullptr;
    if (s->bar)
      bar_key(hwnd, *s, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    else
      popup_key(hwnd, *s, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    return MRFROMLONG(TRUE);
  case core::WM_FOCUSAREA:
    return MRFROMLONG(focus_area(hwnd, *s, *static_cast<Rect*>(mp1)) ? TRUE : FALSE);
  case WM_BUTTON1DOWN:
  case WM_BUTTON1DBLCLK:
  case WM_BUTTON1UP:
  case WM_MOUSEMOVE: {
    // A release that the lost keyboard made is one outside the menu.
    bool const outside = msg == WM_BUTTON1UP && LONGFROMMP(mp2) == core::k_released_outside;
    // The cast to SHORT brings back the sign: 5 units left of a pull-down arrives as 0xFFFB and
    // becomes -5.
    auto const x = outside ? SHORT { -1 } : static_cast<SHORT>(SHORT1FROMMP(mp1));
    auto const y = outside ? SHORT { -1 } : static_cast<SHORT>(SHORT2FROMMP(mp1));
    if (!s->bar && outside) {
      // The keyboard went to another program: the pull-down closes, as a
      // popup does when the user turns elsewhere.
      end_menu(hwnd);
    } else if (!s->bar) {
      popup_mouse(hwnd, *s, msg, x, y);
    } else if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
      int const item = bar_item_at(*s, x);
      if (item < 0) {
        if (s->active)
          end_menu(hwnd);
      } else if (s->active && s->popup && s->selected == item) {
        end_menu(hwnd);
      } else {
        if (!s->active) {
          s->active = true;
          s->return_focus = core::focus();
        }
        core::set_focus(hwnd);
        open_popup(hwnd, item);
      }
    }
    return MRFROMLONG(TRUE);
  }
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}

}
