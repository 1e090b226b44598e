// SPDX-License-Identifier: MIT
#include "platform/display/x11/work_area.h"

#include <algorithm>
#include <cstddef>

namespace tav::display::x11 {

// Turns raw desktop numbers into usable rectangles: a work area that falls back to the whole
// screen, frame extents measured from two boxes, and the work area shrunk by such extents.
WorkArea work_area_of(int screen_w, int screen_h, std::vector<unsigned long> const& current_desktop,
    std::vector<unsigned long> const& areas)
{
  WorkArea const screen { 0, 0, screen_w, screen_h };
  std::size_t const desk = current_desktop.empty() ? 0 : current_desktop[0];
  // Bounding desk first keeps 4 * (desk + 1) from wrapping; desktop 1 needs 8 items.
  if (desk > 255 || areas.size() < 4 * (desk + 1))
    return screen;
  // With each item capped at 2^20, the conversion to int and the sums x + w and y + h below cannot
  // overflow.
  auto const item
      = [&](std::size_t k) { return static_cast<int>(std::min<unsigned long>(areas[4 * desk + k], 1 << 20)); };
  WorkArea const w { item(0), item(1), item(2), item(3) };
  if (w.w < 160 || w.h < 120 || w.x + w.w > screen.w || w.y + w.h > screen.h)
    return screen;
  return w;
}

FrameExtents frame_extents(ScreenBox const& window, ScreenBox const& frame)
{
  long const left = window.x - frame.x, top = window.y - frame.y;
  // A window at x 10, 100 wide, in a frame at x 6, 108 wide, has left 4 and right 6 + 108 - 110 =
  // 4.
  long const right = frame.x + frame.w - (window.x + window.w), bottom = frame.y + frame.h - (window.y + window.h);
  if (left < 0 || top < 0 || right < 0 || bottom < 0)
    return {};
  auto const side = [](long v) { return static_cast<int>(std::min(v, 256L)); };
  return { side(left), side(right), side(top), side(bottom) };
}

FrameExtents widest(FrameExtents const& a, FrameExtents const& b)
{
  return { std::max(a.left, b.left), std::max(a.right, b.right), std::max(a.top, b.top), std::max(a.bottom, b.bottom) };
}

WorkArea inside_frames(WorkArea const& work, FrameExtents const& frame)
{
  int const w = std::max(1, work.w - frame.left - frame.right);
  int const h = std::max(1, work.h - frame.top - frame.bottom);
  return { work.x + frame.left, work.y + frame.top, w, h };
}

}
