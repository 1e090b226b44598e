// SPDX-License-Identifier: MIT
#include "platform/gpi/presentation_space.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/palette.h"

namespace tav::gpi {

namespace {

// The live presentation spaces. A handle is the slot's index in its low 16
// bits and the slot's generation in its high 16 bits, so a released handle
// is refused. The system owns the table, so none outlives WinTerminate.
struct SpaceTable : core::LayerState {
  struct Slot {
    std::uint16_t generation { 1 };
    std::optional<Space> space;
  };
  // Slot 0 is a placeholder that create_space never hands out, so a handle of 0 can't name a
  // space.
  std::vector<Slot> slots = std::vector<Slot>(1);
};

SpaceTable* table()
{
  return core::layer_state<SpaceTable>();
}

display::Colors colors(LONG fg, LONG bg)
{
  return { color_of(fg), color_of(bg) };
}

// The device, told which desktop window the space's verbs paint into.
display::Device& device_for(Space const& space)
{
  display::Device& device = core::device();
  // Set again for each verb, because the one device serves all spaces and the previous verb may
  // have painted into another desktop window.
  device.paint_into(space.top, space.top_rect);
  return device;
}

}

// The pointer leads into the slot vector, which create_space may reallocate when it adds a slot.
// Use it at once and look the handle up again after anything that could create or release a space.
Space* find_space(HPS hps)
{
  auto const index = hps & 0xFFFF;
  auto const generation = hps >> 16;
  auto* t = table();
  // The index is checked against the table before the slot is read. The generation then refuses a
  // handle whose slot has since been released, even if a newer space lives there.
  if (!t || index == 0 || index >= t->slots.size() || t->slots[index].generation != generation
      || !t->slots[index].space)
    return nullptr;
  return &*t->slots[index].space;
}

HPS create_space(HWND window, core::Rect const& clip)
{
  auto* t = table();
  if (!t)
    return NULLHANDLE;
  // The lowest free slot is reused, and the table grows only when slots 1 and up are all taken.
  std::size_t index = 1;
  while (index < t->slots.size() && t->slots[index].space)
    ++index;
  // Keeps the index within the handle's low 16 bits.
  if (index >= 0xFFFF)
    return NULLHANDLE;
  if (index == t->slots.size())
    t->slots.emplace_back();
  display::Font font = font_of_window(window);
  LONG const line = core::snap_up(core::device().font_metrics(font).line_height(), core::metrics().grid.height);
  HWND const top = core::desktop_child_of(window);
  t->slots[index].space = Space { window, clip, core::screen_rect(window), std::move(font), line, top,
    top ? core::screen_rect(top) : core::Rect {} };
  // Slot 3 in its second generation gives 0x00020003.
  return (static_cast<HPS>(t->slots[index].generation) << 16) | static_cast<HPS>(index);
}

void release_space(HPS hps)
{
  if (!find_space(hps))
    return;
  auto& slot = table()->slots[hps & 0xFFFF];
  slot.space.reset();
  // The new generation makes every copy of the released handle stale. It goes from 0xFFFF back to
  // 1, skipping 0.
  slot.generation = static_cast<std::uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
}

HPS begin_paint(HWND hwnd, core::Rect* update)
{
  // Comes before the window is looked up and its invalid area read, so that both reflect what this
  // call leaves behind.
  core::settle_damage();
  auto* window = core::find_window(hwnd);
  if (!window)
    return NULLHANDLE;
  // Copied before validate() below, since both the clip and the caller's update rectangle need the
  // area as it was. This copy stays in window coordinates, while the clip is moved to desktop
  // coordinates.
  core::Rect const invalid = window->invalid;
  core::Rect const origin = core::screen_rect(hwnd);
  core::Rect const clip = core::intersect(invalid.offset(origin.left, origin.bottom), core::visible_screen_rect(hwnd));
  core::validate(hwnd);
  if (update)
    *update = invalid;
  return create_space(hwnd, clip);
}

// Unlike begin_paint, this leaves the window's invalid area as it is.
HPS window_space(HWND hwnd)
{
  if (!core::find_window(hwnd))
    return NULLHANDLE;
  return create_space(hwnd, core::visible_screen_rect(hwnd));
}

void fill_rect(HPS hps, core::Rect const& area, LONG fg, LONG bg)
{
  if (auto* space = find_space(hps))
    device_for(*space).fill(area.offset(space->origin.left, space->origin.bottom), colors(fg, bg), space->clip);
}

void fill_clip(HPS hps, LONG fg, LONG bg)
{
  if (auto* space = find_space(hps))
    device_for(*space).fill(space->clip, colors(fg, bg), space->clip);
}

LONG draw_text(HPS hps, LONG x, LONG y, std::string_view bytes, LONG fg, LONG bg, display::TextSpan underline)
{
  auto* space = find_space(hps);
  if (!space)
    return 0;
  // An empty rectangle carries the point through offset(): (5, 2) in a window whose lower-left
  // corner is at (100, 40) becomes (105, 42).
  core::Rect const at = core::Rect { x, y, x, y }.offset(space->origin.left, space->origin.bottom);
  return device_for(*space).text({ at.left, at.bottom }, bytes, space->font, colors(fg, bg), space->clip, underline);
}

LONG draw_text_in(
    HPS hps, core::Rect const& r, std::string_view text, LONG fg, LONG bg, ULONG flags, display::TextSpan underline)
{
  auto* space = find_space(hps);
  if (!space)
    return 0;
  // Erases the whole rectangle, not just the line's box, within the space's own clip.
  if (flags & DT_ERASERECT)
    fill_rect(hps, r, fg, bg);

  // One line, no word breaking, on whole steps of the device's grid inside
  // the rectangle: at the top, the bottom, or the middle. A rectangle lower
  // than a line puts the line at its bottom.
  auto const& m = core::metrics();
  LONG const step_y = m.grid.height;
  LONG const line = space->line_height;
  LONG const top = core::snap_down(r.top, step_y);
  LONG const bottom = core::snap_up(r.bottom, step_y);
  // y is the bottom of the line box, and 64 bits keep the subtraction from overflowing. With a
  // grid step of 1, a line of 16, top 100 and bottom 50, y is 84 at the top, 84 - 17 = 67 with
  // DT_VCENTER and 50 with DT_BOTTOM. DT_VCENTER wins if both are set.
  std::int64_t y = static_cast<std::int64_t>(top) - line;
  if (static_cast<std::int64_t>(top) - bottom < line)
    y = core::snap_down(r.bottom, step_y);
  else if (flags & DT_VCENTER)
    y -= core::snap_down(static_cast<LONG>((static_cast<std::int64_t>(top) - bottom - line) / 2), step_y);
  else if (flags & DT_BOTTOM)
    y = bottom;

  auto const width = static_cast<std::int64_t>(r.right) - r.left;
  auto const needed = static_cast<std::int64_t>(core::device().text_width(space->font, text));
  // Text wider than the rectangle starts at its left edge whatever the flags, so its beginning
  // stays visible. Otherwise, 40 units of text in 100 start 30 in when centred, before snapping to
  // the grid, and 60 in with DT_RIGHT.
  std::int64_t x = r.left;
  if (flags & DT_CENTER)
    x = r.left + core::snap_down(static_cast<LONG>(std::max<std::int64_t>(0, (width - needed) / 2)), m.grid.width);
  else if (flags & DT_RIGHT)
    x = r.left + std::max<std::int64_t>(0, width - needed);

  // Text never spills out of its rectangle.
  core::Rect const saved = space->clip;
  // draw_text takes its clip from the space, so the narrowing is stored there and undone
  // afterwards.
  space->clip = core::intersect(space->clip, r.offset(space->origin.left, space->origin.bottom));
  LONG const drawn = draw_text(hps, static_cast<LONG>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
      static_cast<LONG>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX)), text, fg, bg, underline);
  // Looked up afresh, because the earlier pointer would dangle if the space had gone or the table
  // had moved during the drawing.
  if (auto* still = find_space(hps))
    still->clip = saved;
  return drawn;
}

void invert_rect(HPS hps, core::Rect const& area)
{
  if (auto* space = find_space(hps))
    device_for(*space).invert(area.offset(space->origin.left, space->origin.bottom), space->clip);
}

bool scroll_area(HPS hps, core::Rect const& area, LONG dy)
{
  auto* space = find_space(hps);
  if (!space || area.empty())
    return false;
  core::Rect const screen = area.offset(space->origin.left, space->origin.bottom);
  // A partly clipped or covered area is refused, as copying it would move pixels that aren't this
  // window's.
  if (core::intersect(screen, space->clip) != screen || !core::shows_whole(space->window, screen))
    return false;
  if (!core::device().scroll_by(screen, dy, space->clip))
    return false;
  // Runs only after the device has copied, so a refusal leaves the invalid area unmoved too. It
  // takes the area in window coordinates, where scroll_by takes the desktop ones.
  core::move_invalid(space->window, area, dy);
  return true;
}

void draw_part(HPS hps, Part part, core::Rect const& area, LONG fg, LONG bg, PartState state, std::string_view label)
{
  if (auto* space = find_space(hps))
    device_for(*space).part(part, area.offset(space->origin.left, space->origin.bottom),
        { colors(fg, bg), state, label, bevel() }, space->clip);
}

LONG text_width(HPS hps, std::string_view bytes)
{
  auto* space = find_space(hps);
  return space ? core::device().text_width(space->font, bytes) : 0;
}

}
