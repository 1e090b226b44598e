// SPDX-License-Identifier: MIT
// A surface's buffers of pixels in memory shared with the compositor
// (wl_shm): up to two, each on a memfd of its own, 32-bit XRGB words in
// the machine's order, which is how the program's pixels are laid out.
// The compositor reads a buffer from the moment it is attached until it
// sends wl_buffer.release; it is not written meanwhile. The second buffer
// is made only when the first is still the compositor's as the next frame
// is drawn: a compositor that copies what it is given and releases it at
// once (or a window drawn once) costs one buffer's memory, not two.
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

  // Makes the first buffer anew at the size; the old ones go (the
  // compositor keeps its own mapping of what it still shows). False, with
  // no buffers, when the memory cannot be had.
  bool make(wl_shm* shm, int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  bool made() const { return m_slots[0].mapped != nullptr; }
  // How many of the buffers have memory now.
  std::size_t buffers_made() const;

  // A buffer the compositor is not reading, if there is one: the second
  // is made here, the first time the first is still being read. Nothing
  // when both are read, or there is no memory for the second.
  std::optional<std::size_t> free_buffer();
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
  bool make_slot(std::size_t i);

  struct Slot {
    Proxy<wl_buffer> buffer;
    void* mapped { nullptr };
    raster::Argb* pixels { nullptr };
    bool busy { false };
    ShmBuffers* owner { nullptr };
  };
  std::array<Slot, k_count> m_slots;
  wl_shm* m_shm { nullptr };
  std::size_t m_bytes { 0 }; // of one buffer
  int m_width { 0 };
  int m_height { 0 };
};

}
