#include "platform/display/x11/work_area.h"

#include <algorithm>
#include <cstddef>

namespace tav::display::x11 {

WorkArea work_area_of(int screen_w, int screen_h, std::vector<unsigned long> const& current_desktop,
    std::vector<unsigned long> const& areas)
{
  WorkArea const screen { 0, 0, screen_w, screen_h };
  std::size_t const desk = current_desktop.empty() ? 0 : current_desktop[0];
  if (desk > 255 || areas.size() < 4 * (desk + 1))
    return screen;
  auto const item
      = [&](std::size_t k) { return static_cast<int>(std::min<unsigned long>(areas[4 * desk + k], 1 << 20)); };
  WorkArea const w { item(0), item(1), item(2), item(3) };
  if (w.w < 160 || w.h < 120 || w.x + w.w > screen.w || w.y + w.h > screen.h)
    return screen;
  return w;
}

}
