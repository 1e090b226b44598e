// SPDX-License-Identifier: MIT
// A surface's two buffers of pixels in memory shared with the compositor
// (wl_shm): one pool on a memfd, holding both, 32-bit XRGB words in the
// machine's order, which is how the program's pixels are laid out. The
// compositor reads a buffer from the moment it is attached until it sends
// wl_buffer.release; it is not written meanwhile.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/wayland/proxy.h"

namespace tav::display::wayland {

class ShmBuffers {
  public:
  static constexpr std::size_t k_count = 2;

  ShmBuffers() = default;
  ~ShmBuffers();
  ShmBuffers(ShmBuffers const&) = delete;
  ShmBuffers& operator=(ShmBuffers const&) = delete;

  // Makes both buffers anew at the size; the old ones go (the compositor
  // keeps its own mapping of what it still shows). False, with no
  // buffers, when the memory cannot be had.
  bool make(wl_shm* shm, int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  bool made() const { return m_mapped != nullptr; }

  // A buffer the compositor is not reading, if there is one.
  std::optional<std::size_t> free_buffer() const;
  // Copies the areas (rows downward from the top-left) from the source,
  // whose pixel (sx, sy) is this buffer's (0, 0), cut to both.
  void copy(std::size_t buffer, raster::PixelBuffer const& source, int sx, int sy, raster::PixelRect area);
  // The buffer to attach; it is the compositor's until it is released.
  wl_buffer* attach(std::size_t buffer);
  // Called as a buffer comes back from the compositor.
  void (*on_release)(void* data) { nullptr };
  void* release_data { nullptr };

  private:
  static void released(void* data, wl_buffer* buffer);
  void drop();

  struct Slot {
    Proxy<wl_buffer> buffer;
    raster::Argb* pixels { nullptr };
    bool busy { false };
    ShmBuffers* owner { nullptr };
  };
  std::array<Slot, k_count> m_slots;
  void* m_mapped { nullptr };
  std::size_t m_bytes { 0 };
  int m_width { 0 };
  int m_height { 0 };
};

}
