// SPDX-License-Identifier: MIT
// What each of a surface's two buffers lacks of the window's latest
// pixels. A Wayland compositor reads a buffer while it shows it, until it
// sends wl_buffer.release: the program draws into the other one meanwhile,
// and a buffer that comes back free has missed every change made since it
// was last shown, not only the newest. Each buffer keeps its own list of
// what it missed; the compositor is told as damage only what changed since
// the last buffer it was given. No I/O: the surface copies and sends.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::wayland {

using raster::PixelRect;

class BufferDamage {
  public:
  static constexpr std::size_t k_buffers = 2;

  // The window's pixels changed in the area (rows downward from its
  // top-left): both buffers lack it, and the next one shown damages it.
  void changed(PixelRect area);
  // The buffers were made anew at the size: each lacks all of it.
  void remade(int width, int height);
  // Whether something changed that the compositor has not been shown.
  bool unshown() const { return !m_unshown.empty(); }

  // What to bring up to date in the buffer from the window's pixels
  // before it is shown; cleared for this buffer, the other keeps what it
  // lacks.
  std::vector<PixelRect> take_stale(std::size_t buffer);
  // What to tell the compositor changed since the last buffer it was
  // shown (wl_surface.damage_buffer), as a buffer is shown; cleared.
  std::vector<PixelRect> take_unshown();

  private:
  std::array<std::vector<PixelRect>, k_buffers> m_stale;
  std::vector<PixelRect> m_unshown;
};

}
