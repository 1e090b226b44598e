// SPDX-License-Identifier: MIT
#include "platform/display/wayland/buffer_damage.h"

#include <utility>

namespace tav::display::wayland {

void BufferDamage::changed(PixelRect area)
{
  if (area.empty())
    return;
  // Both lists grow, whichever buffer is drawn next, because each is emptied separately by its own
  // take_stale.
  for (auto& stale : m_stale)
    raster::join_area(stale, area);
  raster::join_area(m_unshown, area);
}

void BufferDamage::remade(int width, int height)
{
  PixelRect const all { 0, 0, width, height };
  // Replaces the list, since older areas may lie outside the new size; an empty size leaves
  // nothing stale.
  for (auto& stale : m_stale)
    stale = all.empty() ? std::vector<PixelRect> {} : std::vector<PixelRect> { all };
  m_unshown = all.empty() ? std::vector<PixelRect> {} : std::vector<PixelRect> { all };
}

std::vector<PixelRect> BufferDamage::take_stale(std::size_t buffer)
{
  if (buffer >= k_buffers)
    return {};
  // The caller must then repair everything returned, as the record is gone.
  return std::exchange(m_stale[buffer], {});
}

std::vector<PixelRect> BufferDamage::take_unshown()
{
  return std::exchange(m_unshown, {});
}

}
