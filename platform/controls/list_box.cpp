// SPDX-License-Identifier: MIT
#include "platform/controls/list_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

using core::Rect;

namespace {

// Items the selection moves for one wheel message.
constexpr int wheel_step = 3;
// A held scroll arrow's timer: the pause before it repeats, then its pace.
constexpr USHORT k_arrow_timer = 1;
constexpr ULONG k_arrow_delay = 400;
constexpr ULONG k_arrow_every = 50;

// Looks the state up afresh from the handle, which is what code must do after a message to the
// owner, as the owner may have destroyed the list box meanwhile.
ListBoxState* list_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<ListBoxState>(window);
}

// Measured in the list box's own coordinates, with y growing upward from its bottom edge.
struct Layout {
  LONG width { 0 }; // the whole list box
  LONG height { 0 };
  LONG text_right { 0 }; // items end here; the scroll bar's column follows
  int visible { 0 }; // whole items that fit
};

// Needs an item_step above zero, which create ensures. A height of 100 with a step of 16 gives 6
// visible items; the 4 units left over belong to no row. A list box narrower than the scroll bar
// gets a text_right of 0.
Layout layout_of(HWND hwnd, ListBoxState const& s)
{
  auto* window = core::find_window(hwnd);
  Layout l;
  l.width = window->rect.width();
  l.height = window->rect.height();
  l.text_right = std::max<LONG>(0, l.width - core::metrics().scroll_bar_width);
  l.visible = static_cast<int>(l.height / s.item_step);
  return l;
}

// Slots count down from the top of the view, not from the start of the list. At height 100 and
// step 16, slot 0 spans y 84 to 100 and slot 1 spans 68 to 84.
Rect item_rect(Layout const& l, ListBoxState const& s, int slot)
{
  LONG const top = l.height - static_cast<LONG>(slot) * s.item_step;
  return { 0, top - s.item_step, l.text_right, top };
}

// The message is sent, not posted, so the owner's handler runs before this returns. It may query
// the list box, which is why select and scroll_to store their new values first.
void notify(HWND hwnd, USHORT code)
{
  auto* window = core::find_window(hwnd);
  HWND const owner = window->owner ? window->owner : window->parent;
  core::send_message(owner, WM_CONTROL, MPFROM2SHORT(window->id, code), MPFROMLONG(hwnd));
}

// Does nothing for an index of -1 or an item out of view, so callers can pass the old selection
// unchecked.
void invalidate_item(HWND hwnd, ListBoxState const& s, int index)
{
  Layout const l = layout_of(hwnd, s);
  int const slot = index - s.top;
  if (index < 0 || slot < 0 || slot >= l.visible)
    return;
  core::invalidate(hwnd, item_rect(l, s, slot));
}

// How far the thumb's top lies below the track's top for the view's place:
// the first item at the track's top, the last page at its bottom.
LONG thumb_offset(Layout const& l, ListBoxState const& s)
{
  auto const& m = core::metrics();
  LONG const track = l.height - 2 * m.scroll_arrow_height;
  // At least 1, since it is the divisor below.
  int const most = std::max(1, static_cast<int>(s.items.size()) - l.visible);
  // With a height of 200, arrows and thumb of 20, the thumb can travel 140. For 30 items, 10
  // visible and top 10, the offset is 10 * 140 / 20 = 70, then snapped to the grid. The product is
  // taken in long long so that a long list can't overflow it.
  return core::snap_down(
      static_cast<LONG>(static_cast<long long>(s.top) * (track - m.scroll_thumb_height) / most), m.grid.height);
}

// The scroll bar: an arrow at each end, and between them the track with a
// thumb at the view's place. Hidden while every item fits, or while the
// list box is too low for both arrows and the thumb.
void paint_scroll_bar(HPS hps, Layout const& l, ListBoxState const& s)
{
  auto const& m = core::metrics();
  LONG const x = l.text_right;
  LONG const arrow = m.scroll_arrow_height;
  LONG const thumb = m.scroll_thumb_height;
  int const count = static_cast<int>(s.items.size());
  Rect const column { x, 0, l.width, l.height };
  if (count <= l.visible || l.height < 2 * arrow + thumb) {
    // The column is still filled, which erases a bar drawn earlier.
    gpi::fill_rect(hps, column, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
    return;
  }
  // The offset counts downward but y grows upward, so it is subtracted: 200 - 20 - 70 puts the
  // thumb's top at 110.
  LONG const thumb_top = l.height - arrow - thumb_offset(l, s);
  gpi::draw_part(
      hps, gpi::Part::ScrollUpArrow, { x, l.height - arrow, l.width, l.height }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  gpi::draw_part(
      hps, gpi::Part::ScrollTrack, { x, arrow, l.width, l.height - arrow }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  gpi::draw_part(
      hps, gpi::Part::ScrollThumb, { x, thumb_top - thumb, l.width, thumb_top }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  gpi::draw_part(hps, gpi::Part::ScrollDownArrow, { x, 0, l.width, arrow }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
}

// The thumb's rectangle for the view's place; empty while the scroll bar
// shows none.
Rect thumb_rect(Layout const& l, ListBoxState const& s)
{
  auto const& m = core::metrics();
  if (static_cast<int>(s.items.size()) <= l.visible || l.height < 2 * m.scroll_arrow_height + m.scroll_thumb_height)
    return {};
  LONG const thumb_top = l.height - m.scroll_arrow_height - thumb_offset(l, s);
  return { l.text_right, thumb_top - m.scroll_thumb_height, l.width, thumb_top };
}

// The scroll bar after the view moved by a copy: only where the thumb was
// and where it is now, painted at once. Invalidated, the column would join
// the rows the move brings in in one rectangle of damage, and take in
// every row between them. Where a window above may lie over it, the
// column is invalidated after all.
void paint_thumb_move(HWND hwnd, Layout const& l, ListBoxState const& s, Rect const& old_thumb)
{
  Rect const now = thumb_rect(l, s);
  if (now == old_thumb)
    return;
  Rect const origin = core::screen_rect(hwnd);
  Rect const changed = unite(old_thumb, now).offset(origin.left, origin.bottom);
  if (!core::shows_whole(hwnd, changed)) {
    core::invalidate(hwnd, { l.text_right, 0, l.width, l.height });
    return;
  }
  HPS hps = gpi::create_space(hwnd, changed);
  paint_scroll_bar(hps, l, s);
  gpi::release_space(hps);
}

// Puts the view's first item at top. A view that moves by fewer items
// than it shows moves its rows by a copy where the screen allows, and
// repaints only the rows the move brings in and the thumb; otherwise
// (a page or more, a covered list) the whole list box is repainted.
void move_view(HWND hwnd, ListBoxState& s, int top)
{
  Layout const l = layout_of(hwnd, s);
  int const by = top - s.top;
  Rect const old_thumb = thumb_rect(l, s);
  s.top = top;
  if (by == 0)
    return;
  int const rows = std::abs(by);
  if (rows < l.visible && core::is_showing(hwnd)) {
    LONG const bottom = l.height - static_cast<LONG>(l.visible) * s.item_step;
    HPS hps = gpi::window_space(hwnd);
    bool const moved = gpi::scroll_area(hps, { 0, bottom, l.text_right, l.height }, by * s.item_step);
    gpi::release_space(hps);
    if (moved) {
      LONG const strip = static_cast<LONG>(rows) * s.item_step;
      if (by > 0)
        core::invalidate(hwnd, { 0, bottom, l.text_right, bottom + strip });
      else
        core::invalidate(hwnd, { 0, l.height - strip, l.text_right, l.height });
      paint_thumb_move(hwnd, l, s, old_thumb);
      return;
    }
  }
  core::invalidate_all(hwnd);
}

// Moves the selection, scrolling it into view; repaints only the items
// whose look changes and those the view's move brings in.
void select(HWND hwnd, int index, bool tell_owner = true)
{
  auto* s = list_state(hwnd);
  if (!s || s->items.empty())
    return;
  index = std::clamp(index, 0, static_cast<int>(s->items.size()) - 1);
  Layout const l = layout_of(hwnd, *s);
  int top = s->top;
  if (index < top)
    top = index;
  else if (l.visible > 0 && index >= top + l.visible)
    top = index - l.visible + 1;
  if (index == s->selected && top == s->top)
    return;
  move_view(hwnd, *s, top);
  invalidate_item(hwnd, *s, s->selected);
  invalidate_item(hwnd, *s, index);
  s->selected = index;
  if (tell_owner)
    notify(hwnd, LN_SELECT);
}

void scroll_to(HWND hwnd, int top)
{
  auto* s = list_state(hwnd);
  Layout const l = layout_of(hwnd, *s);
  int const most = std::max(0, static_cast<int>(s->items.size()) - l.visible);
  top = std::clamp(top, 0, most);
  if (top == s->top)
    return;
  move_view(hwnd, *s, top);
  notify(hwnd, LN_SCROLL);
}

void paint(HWND hwnd, ListBoxState& s)
{
  Rect dirty;
  HPS hps = gpi::begin_paint(hwnd, &dirty);
  Layout const l = layout_of(hwnd, s);
  auto* window = core::find_window(hwnd);
  HWND const owner = window->owner ? window->owner : window->parent;
  USHORT const id = static_cast<USHORT>(window->id);
  for (int slot = 0; slot < l.visible; ++slot) {
    Rect const r = item_rect(l, s, slot);
    if (core::intersect(r, dirty).empty())
      continue;
    int const index = s.top + slot;
    if (index >= static_cast<int>(s.items.size())) {
      // Rows past the last item are blanked, or deleted items would remain on the screen.
      gpi::fill_rect(hps, r, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
      continue;
    }
    bool const selected = index == s.selected;
    bool drawn = false;
    if (s.owner_draw) {
      OWNERITEM item {};
      item.hwnd = hwnd;
      item.hps = hps;
      item.fsState = selected ? 1 : 0;
      // Both states start equal, so a difference afterwards can only come from the owner.
      item.fsStateOld = item.fsState;
      item.rclItem = r.to_rectl();
      item.idItem = static_cast<SHORT>(index);
      // A null answer means that the owner did not draw, and the item's text is drawn below
      // instead.
      drawn = core::send_message(owner, WM_DRAWITEM, MPFROMSHORT(id), &item) != nullptr;
      // The owner may have destroyed the list box while drawing; s must not be touched then.
      if (!core::find_window(hwnd))
        return;
      // An owner that leaves the two states apart asks for the item to be
      // shown as changed: the list box inverts it.
      if (drawn && item.fsState != item.fsStateOld)
        gpi::invert_rect(hps, r);
    }
    if (!drawn) {
      gpi::draw_text_in(hps, r, s.items.text(static_cast<std::size_t>(index)),
          selected ? SYSCLR_HILITEFOREGROUND : CLR_NEUTRAL, selected ? SYSCLR_HILITEBACKGROUND : CLR_BACKGROUND,
          DT_LEFT | DT_VCENTER | DT_ERASERECT);
    }
  }
  // Fill the strip under the last whole row, which no slot covers: 4 units at height 100 and step
  // 16.
  LONG const used = static_cast<LONG>(l.visible) * s.item_step;
  gpi::fill_rect(hps, { 0, 0, l.text_right, l.height - used }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  paint_scroll_bar(hps, l, s);
  gpi::release_space(hps);
}

// Returns whether the key was used; the caller passes the rest on. Key releases and Alt
// combinations are refused, so one stroke moves the selection once. With nothing selected, the
// arrow and page keys pick the first item. Steps past either end are left to select to clamp.
bool key(HWND hwnd, ListBoxState& s, USHORT flags, USHORT vk)
{
  if (!(flags & KC_VIRTUALKEY) || (flags & (KC_KEYUP | KC_ALT)))
    return false;
  Layout const l = layout_of(hwnd, s);
  // At least 1, so that paging still moves in a list box too low for a whole item.
  int const page = std::max(1, l.visible);
  int const last = static_cast<int>(s.items.size()) - 1;
  int const cur = s.selected;
  switch (vk) {
  case VK_UP:
    select(hwnd, cur < 0 ? 0 : cur - 1);
    return true;
  case VK_DOWN:
    select(hwnd, cur < 0 ? 0 : cur + 1);
    return true;
  case VK_PAGEUP:
    select(hwnd, cur < 0 ? 0 : cur - page);
    return true;
  case VK_PAGEDOWN:
    select(hwnd, cur < 0 ? 0 : cur + page);
    return true;
  case VK_HOME:
    select(hwnd, 0);
    return true;
  case VK_END:
    // In an empty list last is -1, but select returns before using it.
    select(hwnd, last);
    return true;
  case VK_NEWLINE:
  case VK_ENTER:
    notify(hwnd, LN_ENTER);
    return true;
  default:
    return false;
  }
}

void click(HWND hwnd, ListBoxState& s, LONG x, LONG y, bool dbl)
{
  core::set_focus(hwnd);
  Layout const l = layout_of(hwnd, s);
  if (x >= l.text_right) {
    // The arrows scroll by an item; the track pages towards the click: a
    // click above the thumb a page up, below it a page down. The thumb is
    // taken by a double-click as by a single one: it never pages.
    if (static_cast<int>(s.items.size()) <= l.visible)
      return;
    auto const& m = core::metrics();
    LONG const arrow = m.scroll_arrow_height;
    LONG const from_top = l.height - 1 - y;
    LONG const thumb_from_top = arrow + thumb_offset(l, s);
    if (from_top >= thumb_from_top && from_top < thumb_from_top + m.scroll_thumb_height
        && l.height >= 2 * arrow + m.scroll_thumb_height) {
      // The thumb follows the pointer until the button is let go.
      s.dragging_thumb = true;
      s.thumb_grab = from_top - thumb_from_top;
      s.grab_y = y;
      s.grab_top = s.top;
      core::capture_mouse(hwnd);
      return;
    }
    if (from_top < arrow || y < arrow) {
      // An arrow scrolls at once, and again while it is held: after a
      // pause, then at a steady pace, as desktops' scroll bars do.
      s.arrow_held = from_top < arrow ? -1 : 1;
      scroll_to(hwnd, s.top + s.arrow_held);
      if (!dbl) {
        core::capture_mouse(hwnd);
        core::start_timer(hwnd, k_arrow_timer, k_arrow_delay, k_arrow_every);
      }
    } else
      scroll_to(hwnd, from_top < thumb_from_top ? s.top - l.visible : s.top + l.visible);
    return;
  }
  int const slot = static_cast<int>((l.height - 1 - y) / s.item_step);
  int const index = s.top + slot;
  if (slot < 0 || slot >= l.visible || index >= static_cast<int>(s.items.size()))
    return;
  select(hwnd, index);
  if (dbl)
    notify(hwnd, LN_ENTER);
}

// Ends the repeat both when the button is let go and when a timer tick finds the capture gone. The
// capture is released only if it is still this window's, so that another window's is left alone.
void end_arrow_hold(HWND hwnd, ListBoxState& s)
{
  s.arrow_held = 0;
  core::stop_timer(hwnd, k_arrow_timer);
  if (core::capture() == hwnd)
    core::release_capture(hwnd);
}

// Scrolls to the place in the list that the dragged thumb's top stands for.
void drag_thumb(HWND hwnd, ListBoxState& s, LONG y)
{
  Layout const l = layout_of(hwnd, s);
  auto const& m = core::metrics();
  // The distance the thumb's top can travel. In a list box too low for the bar it is zero or less,
  // and would be no valid divisor below.
  LONG const span = l.height - 2 * m.scroll_arrow_height - m.scroll_thumb_height;
  if (span <= 0)
    return;
  if (y == s.grab_y) {
    scroll_to(hwnd, s.grab_top);
    return;
  }
  // Clamping lets the pointer run past the track and still reach exactly the first or last page.
  LONG const at = std::clamp<LONG>(l.height - 1 - y - m.scroll_arrow_height - s.thumb_grab, 0, span);
  int const most = std::max(0, static_cast<int>(s.items.size()) - l.visible);
  // Reverses thumb_offset, with span / 2 added to round to the nearest item. With span 140 and
  // most 20, at 70 gives (1400 + 70) / 140 = 10, and at 140 gives 20.
  scroll_to(hwnd, static_cast<int>((static_cast<long long>(at) * most + span / 2) / span));
}

// An item inserted at index moves the items from there down, and changes the
// scroll bar's thumb.
void invalidate_inserted(HWND hwnd, ListBoxState const& s, int index)
{
  Layout const l = layout_of(hwnd, s);
  // An insertion above the view shifts what each visible row shows, so it counts as slot 0.
  int const slot = std::max(0, index - s.top);
  if (slot < l.visible)
    core::invalidate(hwnd, { 0, 0, l.width, item_rect(l, s, slot).top });
  else
    core::invalidate(hwnd, { l.text_right, 0, l.width, l.height });
}

// Returns the new item's index, LIT_ERROR for a position outside 0 to count, or LIT_MEMERROR when
// the list is full or the text can't be stored. A null text becomes an empty item.
MRESULT insert(HWND hwnd, core::Window const& window, ListBoxState& s, SHORT where, PCSZ text)
{
  if (s.items.size() >= LIST_MAX_ITEMS)
    return MRFROMSHORT(LIT_MEMERROR);
  int const count = static_cast<int>(s.items.size());
  int index = where;
  if (where == LIT_END)
    index = count;
  else if (where < 0 || where > count)
    return MRFROMSHORT(LIT_ERROR);
  if (!s.items.insert(static_cast<std::size_t>(index), text ? std::string_view(text) : std::string_view()))
    return MRFROMSHORT(LIT_MEMERROR);
  // Keep the same item selected as it moves down: with item 3 selected, an insertion at 3 makes it
  // 4. A selection of -1 is never moved, as index is at least 0.
  if (s.selected >= index)
    ++s.selected;
  // A hidden list box skips the invalidation while it is being filled.
  if (core::is_showing(window))
    invalidate_inserted(hwnd, s, index);
  return MRFROMSHORT(index);
}

// Makes the list box's state and measures its items.
void create(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto state = std::make_unique<ListBoxState>();
  state->owner_draw = (window->style & LS_OWNERDRAW) != 0;
  // An item is a line of the list box's font unless its owner says else.
  LONG const line = core::device().font_metrics(gpi::font_of_window(hwnd)).line_height();
  auto const grid = core::metrics().grid.height;
  // Never below one grid unit, as layout_of and click divide by it. With a grid of 8, a line of 20
  // becomes 24.
  state->item_step = std::max<LONG>(grid, core::snap_up(line, grid));
  // Attached before the owner is asked to measure, so that messages it sends back to the list box
  // find a state.
  window->state = std::move(state);
  if ((window->style & LS_OWNERDRAW)) {
    // Measured once, now: the owner answers with the item height.
    HWND const owner = window->owner ? window->owner : window->parent;
    MRESULT const h = core::send_message(owner, WM_MEASUREITEM, MPFROMSHORT(window->id), MPVOID);
    // Looked up again because the owner has run since. A height of zero or less keeps the font's
    // line height.
    if (auto* s = list_state(hwnd)) {
      LONG const height = static_cast<SHORT>(SHORT1FROMMR(h));
      if (height > 0)
        s->item_step = std::max<LONG>(grid, core::snap_up(height, grid));
    }
  }
}

}

MRESULT list_box_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  // Handled before the state is looked up, since this is what makes it.
  if (msg == WM_CREATE) {
    create(hwnd);
    return nullptr;
  }
  auto* window = core::find_window(hwnd);
  auto* s = core::state_of<ListBoxState>(window);
  if (!s)
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  switch (msg) {
  case LM_INSERTITEM:
    return insert(hwnd, *window, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<PCSZ>(mp2));
  case WM_PAINT:
    paint(hwnd, *s);
    return nullptr;
  case WM_SIZE:
    core::invalidate_all(hwnd);
    return nullptr;
  case WM_CHAR:
    if (key(hwnd, *s, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2)))
      return MRFROMLONG(TRUE);
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  case WM_BUTTON1DOWN:
  case WM_BUTTON1DBLCLK:
    click(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)),
        msg == WM_BUTTON1DBLCLK);
    return MRFROMLONG(TRUE);
  case WM_TIMER:
    if (SHORT1FROMMP(mp1) != k_arrow_timer)
      return core::default_window_proc(hwnd, msg, mp1, mp2);
    // Without the capture the release may go to another window, so a tick that finds it lost ends
    // the repeat.
    if (s->arrow_held != 0 && core::capture() == hwnd)
      scroll_to(hwnd, s->top + s->arrow_held);
    else
      end_arrow_hold(hwnd, *s);
    return nullptr;
  case WM_MOUSEMOVE:
  case WM_BUTTON1UP:
    // A held arrow and a dragged thumb both end on this message; the arrow is settled first, as it
    // has no position to apply.
    if (msg == WM_BUTTON1UP && s->arrow_held != 0) {
      end_arrow_hold(hwnd, *s);
      return MRFROMLONG(TRUE);
    }
    if (!s->dragging_thumb || core::capture() != hwnd)
      return core::default_window_proc(hwnd, msg, mp1, mp2);
    // The release is applied as a last move before the drag ends. The signed cast matters because
    // a captured pointer can be below the window.
    drag_thumb(hwnd, *s, static_cast<SHORT>(SHORT2FROMMP(mp1)));
    if (msg == WM_BUTTON1UP) {
      s->dragging_thumb = false;
      core::release_capture(hwnd);
    }
    return MRFROMLONG(TRUE);
  case WM_MOUSEWHEEL: {
    int const dir = static_cast<SHORT>(SHORT1FROMMP(mp2)) > 0 ? -1 : 1;
    // The wheel moves the selection, not just the view. From item 4, one turn up goes to 1, and
    // the next asks for -2, which select clamps to 0.
    select(hwnd, s->selected < 0 ? 0 : s->selected + dir * wheel_step);
    return MRFROMLONG(TRUE);
  }
  case WM_SETFOCUS:
    // One message covers both directions: a nonzero mp2 means that the focus was gained.
    notify(hwnd, LONGFROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
    return nullptr;
  case core::WM_FOCUSAREA: {
    // The selected item, whose text starts at the item's left edge; the
    // first row while nothing is selected or the selection is out of view.
    Layout const l = layout_of(hwnd, *s);
    int const slot = s->selected - s->top;
    *static_cast<Rect*>(mp1) = item_rect(l, *s, s->selected >= 0 && slot >= 0 && slot < l.visible ? slot : 0);
    return MRFROMLONG(TRUE);
  }
  case LM_DELETEALL:
    // The selection and top must be reset along with the items, as both are indexes into them. The
    // owner is not notified.
    s->items.clear();
    s->selected = -1;
    s->top = 0;
    core::invalidate_all(hwnd);
    return MRFROMLONG(TRUE);
  case LM_QUERYITEMCOUNT:
    return MRFROMSHORT(static_cast<SHORT>(s->items.size()));
  case LM_QUERYSELECTION:
    return MRFROMSHORT(s->selected < 0 ? LIT_NONE : s->selected);
  case LM_QUERYTOPINDEX:
    return MRFROMSHORT(s->items.empty() ? LIT_NONE : s->top);
  case LM_SETTOPINDEX:
    scroll_to(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    return MRFROMLONG(TRUE);
  case LM_SELECTITEM: {
    auto const index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    // An index out of range is refused here, where select would clamp it to the nearest item.
    if (index < 0 || index >= static_cast<int>(s->items.size()))
      return MRFROMLONG(FALSE);
    if (LONGFROMMP(mp2)) {
      select(hwnd, index);
    } else if (s->selected == index) {
      // Clearing the selection repaints the row but sends no LN_SELECT. Asking to clear an item
      // that isn't selected changes nothing and still returns TRUE.
      invalidate_item(hwnd, *s, index);
      s->selected = -1;
    }
    return MRFROMLONG(TRUE);
  }
  case LM_QUERYITEMTEXT: {
    auto const index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    USHORT const max = SHORT2FROMMP(mp1);
    auto* buffer = static_cast<char*>(mp2);
    // A max of 0 must stop here, as max - 1u below would wrap to a huge length.
    if (!buffer || max == 0)
      return MRFROMSHORT(0);
    if (index < 0 || index >= static_cast<int>(s->items.size())) {
      buffer[0] = '\0';
      return MRFROMSHORT(0);
    }
    auto const text = s->items.text(static_cast<std::size_t>(index));
    // The terminator counts towards max: with max 5, an item "window" is copied as "wind" and 4 is
    // returned.
    std::size_t const n = std::min<std::size_t>(text.size(), max - 1u);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMSHORT(static_cast<SHORT>(n));
  }
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}
}
