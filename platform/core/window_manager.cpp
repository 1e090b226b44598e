// SPDX-License-Identifier: MIT
#include "platform/core/window_manager.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/desktop_windows.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system_state.h"

namespace tav::core {

std::string class_key(PCSZ class_name)
{
  auto const value = reinterpret_cast<uintptr_t>(class_name);
  // A built-in class is a number in pointer form, so this test must come before the value is read
  // as a string: 0xFFFF0007 gives "#7". The upper bound keeps out 64-bit pointers that merely have
  // bits 16 to 31 set.
  if ((value & 0xFFFF0000u) == 0xFFFF0000u && value <= 0xFFFFFFFFu) {
    char key[16];
    std::snprintf(key, sizeof key, "#%u", static_cast<unsigned>(value & 0xFFFFu));
    return key;
  }
  return class_name ? std::string(class_name) : std::string();
}

namespace {

enum class Stacked { OnTop, Below };

std::pair<ULONG, Window*>* child_id_entry(Window& parent, ULONG id)
{
  for (auto& entry : parent.child_ids)
    if (entry.first == id)
      return &entry;
  return nullptr;
}

// Finds the lowest child with the id anew, after the children changed.
void reindex_child_id(Window& parent, ULONG id)
{
  Window* lowest = nullptr;
  // The children are stored bottom first, so the first match is the lowest. When none is left with
  // the id, its entry is erased below.
  for (HWND child : parent.children) {
    if (auto* w = find_window(child); w && w->id == id) {
      lowest = w;
      break;
    }
  }
  auto& ids = parent.child_ids;
  if (auto* entry = child_id_entry(parent, id)) {
    if (lowest)
      entry->second = lowest;
    else
      ids.erase(ids.begin() + (entry - ids.data()));
  } else if (lowest) {
    ids.emplace_back(id, lowest);
  }
}

// A child was added to the children. On top of the others it is the lowest
// with its id only when it is the only one.
void note_child_id(Window& parent, ULONG id, Window* child, Stacked stacked)
{
  // An id already listed needs no change for a child put on top. One inserted lower may now come
  // before the listed child, so the children are searched again.
  auto* entry = child_id_entry(parent, id);
  if (!entry)
    parent.child_ids.emplace_back(id, child);
  else if (stacked == Stacked::Below)
    reindex_child_id(parent, id);
}

// A child left the children, or moved within them.
void forget_child_id(Window& parent, Window const& child)
{
  // Only the child that the entry points at can make it wrong. Call this after the children are
  // changed but while the child's record still exists.
  if (auto* entry = child_id_entry(parent, child.id); entry && entry->second == &child)
    reindex_child_id(parent, child.id);
}

}

HWND create_window(CreateParams const& params)
{
  auto* sys = system();
  if (!sys)
    return NULLHANDLE;
  auto* parent = find_window(params.parent ? params.parent : HWND_DESKTOP);
  // A window being destroyed takes no new children: destroy_window works through a copy of the
  // list and would miss one added meanwhile.
  if (!parent || parent->destroying)
    return NULLHANDLE;
  auto const cls = sys->classes.find(class_key(params.class_name));
  if (cls == sys->classes.end())
    return NULLHANDLE;
  if (params.owner && !find_window(params.owner))
    return NULLHANDLE;

  auto* window = sys->windows.create();
  if (!window)
    return NULLHANDLE;
  window->class_name = cls->second.name;
  window->proc = params.proc ? params.proc : cls->second.proc;
  window->class_style = cls->second.style;
  window->style = params.style;
  window->id = params.id;
  window->parent = parent->handle;
  window->owner = params.owner;
  window->rect = params.rect;
  window->placed = params.rect;
  window->text = params.text ? params.text : "";
  // The handle is kept because WM_CREATE may destroy the window, after which the record must not
  // be touched.
  HWND const handle = window->handle;

  auto& siblings = parent->children;
  auto const behind = std::find(siblings.begin(), siblings.end(), params.insert_behind);
  if (params.insert_behind == HWND_TOP || behind == siblings.end()) {
    siblings.push_back(handle);
    note_child_id(*parent, window->id, window, Stacked::OnTop);
  } else {
    // The list runs from the bottom up, so inserting before a sibling puts the window just behind
    // it: A, B with insert_behind B becomes A, new, B.
    siblings.insert(behind, handle);
    note_child_id(*parent, window->id, window, Stacked::Below);
  }
  tree_changed();

  // The window is already in the tree here, so its procedure can create children in it. Any answer
  // but null refuses the creation.
  if (send_message(handle, WM_CREATE, params.control_data, MPVOID) != nullptr) {
    destroy_window(handle);
    return NULLHANDLE;
  }
  if (is_showing(handle))
    invalidate_all(handle);
  // The procedure may have destroyed the window and still answered null, so the handle is looked
  // up once more.
  return find_window(handle) ? handle : NULLHANDLE;
}

void destroy_window(HWND handle)
{
  auto* sys = system();
  auto* window = find_window(handle);
  if (!sys || !window || handle == HWND_DESKTOP || window->destroying)
    return;
  // Set before any message goes out, so that a nested call for the same window returns at once and
  // create_window refuses it as a parent.
  window->destroying = true;
  // Both are read while the window is still linked to its ancestors; once it is released, neither
  // can be worked out.
  Rect const area = visible_screen_rect(handle);
  bool const was_showing = is_showing(handle);
  HWND const parent = window->parent;

  send_message(handle, WM_DESTROY, MPVOID, MPVOID);
  window = find_window(handle);
  if (!window)
    return;
  // A copy, because each child destroyed erases itself from the window's own list.
  auto const children = window->children;
  for (HWND child : children)
    destroy_window(child);

  // Destroying a focused child has usually handed the focus up to this window by now. It goes on
  // to the owner, unless that lies inside this window, or else to the parent; where that would be
  // the desktop, nothing has the focus. No WM_SETFOCUS is sent here.
  if (is_descendant(sys->focus, handle)) {
    window = find_window(handle);
    HWND next = window && window->owner && !is_descendant(window->owner, handle) ? window->owner : parent;
    sys->focus = find_window(next) && next != HWND_DESKTOP ? next : NULLHANDLE;
  }
  if (is_descendant(sys->capture, handle))
    sys->capture = NULLHANDLE;

  // Owned windows go with their owner.
  std::vector<HWND> owned;
  // The handles are gathered first, since destroying a window changes the table being walked.
  sys->windows.for_each([&](Window& w) {
    if (w.owner == handle && !w.destroying)
      owned.push_back(w.handle);
  });
  for (HWND w : owned)
    destroy_window(w);

  // The parent is looked up by its handle, as the messages sent above may have destroyed it. The
  // handle leaves the list before the id entry is corrected, so the new search cannot find it, and
  // the record is released only after that, so no entry is left pointing at freed memory.
  if (auto* p = find_window(parent)) {
    auto& siblings = p->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    if (auto* w = find_window(handle))
      forget_child_id(*p, *w);
  }
  tree_changed();
  sys->windows.release(handle);
  if (was_showing)
    invalidate_screen(area);
}

Rect screen_rect(HWND handle)
{
  auto* window = find_window(handle);
  if (!window)
    return {};
  Rect r = window->rect;
  // Each rectangle is relative to its parent, so the ancestors' origins are added up: left 10 in a
  // parent at left 100 gives 110. The desktop's own origin is not added.
  for (auto* p = find_window(window->parent); p && p->handle != HWND_DESKTOP; p = find_window(p->parent))
    r = r.offset(p->rect.left, p->rect.bottom);
  return r;
}

Rect visible_screen_rect(HWND handle)
{
  auto* window = find_window(handle);
  if (!window)
    return {};
  Rect r = screen_rect(handle);
  // The desktop's rectangle clips too, before the walk ends. The result may be empty when the
  // window lies wholly outside an ancestor.
  for (HWND p = window->parent; p; p = find_window(p) ? find_window(p)->parent : NULLHANDLE) {
    r = intersect(r, screen_rect(p));
    if (p == HWND_DESKTOP)
      break;
  }
  return r;
}

bool shows_whole(HWND handle, Rect const& screen_area)
{
  if (screen_area.empty() || !is_showing(handle) || intersect(screen_area, visible_screen_rect(handle)) != screen_area)
    return false;
  // Painted after the window: its own children, then at each level up the
  // siblings above the one on the way, with everything inside them.
  auto overlaps = [&](HWND other) {
    auto* w = find_window(other);
    return w && w->visible() && !intersect(visible_screen_rect(other), screen_area).empty();
  };
  auto* window = find_window(handle);
  if (std::any_of(window->children.begin(), window->children.end(), overlaps))
    return false;
  // Only siblings after the current window in the list are painted over it. The same test is
  // repeated for each ancestor, since a window above an ancestor covers everything in it.
  for (HWND at = handle; at != HWND_DESKTOP;) {
    auto* w = find_window(at);
    auto* parent = w ? find_window(w->parent) : nullptr;
    if (!parent)
      break;
    auto const self = std::find(parent->children.begin(), parent->children.end(), at);
    if (self != parent->children.end() && std::any_of(std::next(self), parent->children.end(), overlaps))
      return false;
    at = parent->handle;
  }
  return true;
}

bool is_showing(HWND handle)
{
  auto* window = find_window(handle);
  return window && is_showing(*window);
}

bool is_showing(Window const& window)
{
  // One hidden ancestor hides the window. The desktop counts as showing whatever its style, and a
  // chain that breaks before reaching it does not.
  for (auto const* w = &window; w; w = find_window(w->parent)) {
    if (!w->visible() && w->handle != HWND_DESKTOP)
      return false;
    if (w->handle == HWND_DESKTOP)
      return true;
  }
  return false;
}

bool is_descendant(HWND handle, HWND ancestor)
{
  if (!ancestor)
    return false;
  for (auto* w = find_window(handle); w; w = find_window(w->parent)) {
    if (w->handle == ancestor)
      return true;
    if (w->handle == HWND_DESKTOP)
      break;
  }
  return false;
}

namespace {

HWND deepest_at(HWND handle, LONG x, LONG y)
{
  auto* window = find_window(handle);
  if (!window)
    return NULLHANDLE;
  // The topmost child is tried first, and the first visible one that holds the point settles the
  // search. The point is carried into its coordinates: (50, 40) in a child at (30, 10) becomes
  // (20, 30).
  for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
    auto* child = find_window(*it);
    if (child && child->visible() && child->rect.contains(x, y))
      return deepest_at(*it, x - child->rect.left, y - child->rect.bottom);
  }
  return handle;
}

}

HWND desktop_child_of(HWND handle)
{
  for (auto* w = find_window(handle); w && w->handle != HWND_DESKTOP; w = find_window(w->parent))
    if (w->parent == HWND_DESKTOP)
      return w->handle;
  return NULLHANDLE;
}

HWND window_at(LONG x, LONG y)
{
  return deepest_at(HWND_DESKTOP, x, y);
}

HWND window_at(LONG x, LONG y, HWND top)
{
  auto const* window = find_window(top);
  if (!window || top == HWND_DESKTOP || window->parent != HWND_DESKTOP || !window->visible())
    return HWND_DESKTOP;
  Rect const& r = window->rect;
  // The point is not tested against the window's own rectangle, so one outside it still gives the
  // window or a child. The subtraction is done in 64 bits and clamped, so far-off points cannot
  // overflow.
  return deepest_at(top, static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { x } - r.left, INT32_MIN, INT32_MAX)),
      static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { y } - r.bottom, INT32_MIN, INT32_MAX)));
}

void place_window(HWND handle, Rect rect)
{
  auto* window = find_window(handle);
  if (!window || handle == HWND_DESKTOP)
    return;
  // Recorded even when the rectangle stays the same: a window that a smaller desktop has shifted
  // may be put exactly where it is shown, and that is then its place.
  window->placed = rect;
  Rect const old = window->rect;
  if (old == rect)
    return;
  bool const showing = is_showing(handle);
  // Measured before the rectangle changes, as this is the area the window uncovers.
  Rect const old_area = visible_screen_rect(handle);
  window->rect = rect;
  if (showing) {
    invalidate_screen(old_area);
    invalidate_all(handle);
  }
  if (old.width() != rect.width() || old.height() != rect.height()) {
    send_message(handle, WM_SIZE, MPFROM2SHORT(old.width(), old.height()), MPFROM2SHORT(rect.width(), rect.height()));
    // WM_SIZE may have destroyed the window, so it is found again before its class style is read.
    if (auto* w = find_window(handle); w && (w->class_style & CS_SIZEREDRAW))
      invalidate_all(handle);
  }
}

void show_window(HWND handle, bool show)
{
  auto* window = find_window(handle);
  if (!window || window->visible() == show)
    return;
  if (show) {
    // Moving it may run its procedure, which may change the table.
    keep_on_users_desktop(handle);
    window = find_window(handle);
    if (!window)
      return;
    set_visible_style(*window, true);
    invalidate_all(handle);
  } else {
    Rect const area = visible_screen_rect(handle);
    set_visible_style(*window, false);
    invalidate_screen(area);
    auto* sys = system();
    if (is_descendant(sys->focus, handle))
      sys->focus = window->owner ? window->owner : window->parent;
  }
  send_message(handle, WM_SHOW, MPFROMLONG(show ? 1 : 0), MPVOID);
}

void set_visible_style(Window& window, bool visible)
{
  window.style = visible ? (window.style | WS_VISIBLE) : (window.style & ~ULONG { WS_VISIBLE });
  tree_changed();
}

void bring_to_top(HWND handle)
{
  auto* window = find_window(handle);
  if (!window)
    return;
  auto* parent = find_window(window->parent);
  if (!parent)
    return;
  auto& siblings = parent->children;
  if (!siblings.empty() && siblings.back() == handle)
    return;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  siblings.push_back(handle);
  // If the raised window was the lowest with its id, another may be now: with A and B both of id
  // 5, raising A makes B the entry.
  forget_child_id(*parent, *window);
  tree_changed();
  invalidate_all(handle);
}

void set_focus(HWND handle)
{
  auto* sys = system();
  if (!sys || sys->focus == handle)
    return;
  HWND const old = sys->focus;
  // Stored before either message, so both procedures already see the new focus.
  sys->focus = handle;
  // The window on the desktop that holds the new focus remembers it.
  for (auto* w = find_window(handle); w; w = find_window(w->parent)) {
    if (w->parent == HWND_DESKTOP) {
      // Focus on the desktop's child itself leaves the remembered inner window alone, so
      // focus_inside can still return to it.
      if (w->handle != handle)
        w->focus_inside = handle;
      break;
    }
  }
  if (find_window(old))
    send_message(old, WM_SETFOCUS, MPFROMLONG(handle), MPFROMLONG(FALSE));
  // The old window's procedure may have moved the focus or destroyed the new window; the gain is
  // then not announced.
  if (find_window(handle) && sys->focus == handle)
    send_message(handle, WM_SETFOCUS, MPFROMLONG(old), MPFROMLONG(TRUE));
}

void show_focus_on_device()
{
  auto* sys = system();
  HWND const handle = sys ? sys->focus : NULLHANDLE;
  if (!find_window(handle) || !is_showing(handle))
    return;
  Rect area;
  bool const answered = send_message(handle, WM_FOCUSAREA, &area, MPVOID) != nullptr;
  if (!find_window(handle))
    return;
  Rect const at = screen_rect(handle);
  Rect const seen = visible_screen_rect(handle);
  if (seen.empty())
    return;
  auto const grid = sys->device->metrics().grid;
  // Without an answer the focus is one grid cell at the window's top left: a grid of 8 by 16 in a
  // window 100 high gives bottom 84 and top 100.
  if (!answered)
    area = { 0, at.height() - grid.height, grid.width, at.height() };
  // A focus scrolled or cut out of sight is shown at the nearest place that
  // can be seen, so the cursor never stands on another window.
  Rect shown = area.offset(at.left, at.bottom);
  // Only the top left corner is held inside the visible part; the size is kept. With seen from 0
  // to 100, a left of 130 becomes 99.
  LONG const left = std::clamp<LONG>(shown.left, seen.left, seen.right - 1);
  LONG const top = std::clamp<LONG>(shown.top, seen.bottom + 1, seen.top);
  shown = shown.offset(left - shown.left, top - shown.top);
  sys->device->focus_at(shown);
}

HWND focus_inside(HWND top)
{
  auto const* window = find_window(top);
  HWND const inside = window ? window->focus_inside : NULLHANDLE;
  return inside && find_window(inside) && is_descendant(inside, top) && accepts_input(inside) ? inside : top;
}

bool accepts_input(HWND handle)
{
  auto* sys = system();
  auto* window = find_window(handle);
  if (!sys || !window || !window->enabled() || !is_showing(handle))
    return false;
  // The innermost application-modal window alone decides. Other modal windows are passed over
  // here; WinDlgBox disables the owner of its dialog instead.
  for (auto it = sys->modals.rbegin(); it != sys->modals.rend(); ++it)
    if (it->application_modal)
      return is_descendant(handle, it->window);
  return true;
}

Window* child_window_by_id(HWND parent, ULONG id)
{
  auto* p = find_window(parent);
  if (!p)
    return nullptr;
  auto* entry = child_id_entry(*p, id);
  return entry ? entry->second : nullptr;
}

std::string first_label(HWND window)
{
  // Children created on top of one another are met in the order of their creation. Static texts
  // that are empty are passed over.
  if (auto const* w = find_window(window))
    for (HWND child : w->children)
      if (auto const* c = find_window(child); c && c->class_name == static_class && !c->text.empty())
        return c->text;
  return {};
}

HWND child_by_id(HWND parent, ULONG id)
{
  auto* child = child_window_by_id(parent, id);
  return child ? child->handle : NULLHANDLE;
}

void enable_window(HWND handle, bool enable)
{
  auto* window = find_window(handle);
  if (!window)
    return;
  // Read before the style changes, so that WM_ENABLE goes out only on a real change.
  bool const was = window->enabled();
  if (enable)
    window->style &= ~ULONG { WS_DISABLED };
  else
    window->style |= WS_DISABLED;
  if (was != enable)
    send_message(handle, WM_ENABLE, MPFROMLONG(enable ? 1 : 0), MPVOID);
}

}
