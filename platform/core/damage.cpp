// SPDX-License-Identifier: MIT
#include "platform/core/damage.h"

#include "platform/core/system_state.h"

namespace tav::core {

void invalidate(HWND handle, Rect const& window_area)
{
  auto* sys = system();
  auto* window = find_window(handle);
  if (!sys || !window)
    return;
  Rect const part = intersect(window_area, { 0, 0, window->rect.width(), window->rect.height() });
  if (part.empty())
    return;
  if (window->damage.empty())
    sys->damaged.push_back(handle);
  window->damage = unite(window->damage, part);
  ++window->invalidations;
}

void invalidate_all(HWND handle)
{
  if (auto* window = find_window(handle))
    invalidate(handle, { 0, 0, window->rect.width(), window->rect.height() });
}

void invalidate_screen(Rect const& screen_area)
{
  invalidate(HWND_DESKTOP, screen_area);
}

namespace {

// One walk of the showing tree. m_passed holds, in screen coordinates, the
// damage of every window reached so far, each clipped to where that window
// can be seen: it reaches every window painted after it. Each window adds
// one rectangle at most, so the list stays as short as the damage is.
class DamageWalk {
  public:
  explicit DamageWalk(std::vector<HWND>& to_paint)
      : m_to_paint(to_paint)
  {
  }

  // origin: the screen position of the window's own (0, 0); seen: the part
  // of the screen where it can be seen.
  void visit(Window& window, Point origin, Rect seen)
  {
    if (!window.damage.empty()) {
      Rect const own = intersect(window.damage.offset(origin.x, origin.y), seen);
      window.damage = {};
      if (!own.empty())
        m_passed.push_back(own);
    }
    for (Rect const& area : m_passed) {
      Rect const part = intersect(area, seen);
      if (part.empty())
        continue;
      window.invalid = unite(window.invalid, part.offset(-origin.x, -origin.y));
      ++window.invalidations;
    }
    if (!window.invalid.empty())
      m_to_paint.push_back(window.handle);
    for (HWND handle : window.children) {
      auto* child = find_window(handle);
      if (!child || !child->visible())
        continue;
      Point const at { origin.x + child->rect.left, origin.y + child->rect.bottom };
      visit(*child, at, intersect(child->rect.offset(origin.x, origin.y), seen));
    }
  }

  private:
  std::vector<HWND>& m_to_paint;
  std::vector<Rect> m_passed;
};

void pass_damage_on(System* sys)
{
  sys->to_paint.clear();
  sys->next_to_paint = 0;
  sys->paint_order_known = true;
  auto& desktop = sys->windows.desktop();
  DamageWalk(sys->to_paint).visit(desktop, { 0, 0 }, desktop.rect);
  // What was recorded on windows that are not showing is dropped.
  for (HWND handle : sys->damaged)
    if (auto* window = find_window(handle))
      window->damage = {};
  sys->damaged.clear();
}

}

void settle_damage()
{
  if (auto* sys = system(); sys && !sys->damaged.empty())
    pass_damage_on(sys);
}

HWND next_window_to_paint()
{
  auto* sys = system();
  if (!sys)
    return NULLHANDLE;
  if (!sys->damaged.empty() || !sys->paint_order_known)
    pass_damage_on(sys);
  while (sys->next_to_paint < sys->to_paint.size()) {
    HWND const handle = sys->to_paint[sys->next_to_paint];
    if (auto* window = find_window(handle); window && !window->invalid.empty())
      return handle;
    ++sys->next_to_paint;
  }
  return NULLHANDLE;
}

void validate(HWND handle)
{
  if (auto* window = find_window(handle))
    window->invalid = {};
}

void move_invalid(HWND handle, Rect const& window_area, LONG dy)
{
  settle_damage();
  auto* window = find_window(handle);
  if (!window || window->invalid.empty())
    return;
  Rect const moved = intersect(intersect(window->invalid, window_area).offset(0, dy), window_area);
  if (!moved.empty()) {
    window->invalid = unite(window->invalid, moved);
    ++window->invalidations;
  }
}

void tree_changed()
{
  if (auto* sys = system())
    sys->paint_order_known = false;
}

}
