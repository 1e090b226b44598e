// SPDX-License-Identifier: MIT
#include "platform/display/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tav::display::wayland {

namespace {

// Closes the descriptor once the pool is made: the connection sends a
// copy of it with the request.
struct Descriptor {
  int fd;
  ~Descriptor()
  {
    if (fd >= 0)
      ::close(fd);
  }
};

}

ShmBuffers::~ShmBuffers()
{
  drop();
}

// The buffer proxy goes before its memory, so no release can reach the slot afterwards. m_bytes is
// the length munmap needs for both slots and may be zeroed only after the loop.
void ShmBuffers::drop()
{
  for (auto& slot : m_slots) {
    slot.buffer.reset();
    if (slot.mapped)
      ::munmap(slot.mapped, m_bytes);
    slot.mapped = nullptr;
    slot.pixels = nullptr;
    slot.busy = false;
  }
  m_bytes = 0;
  m_width = m_height = 0;
}

bool ShmBuffers::make(wl_shm* shm, int width, int height)
{
  drop();
  if (!shm || width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15))
    return false;
  std::size_t const bytes = static_cast<std::size_t>(width) * sizeof(raster::Argb) * static_cast<std::size_t>(height);
  // wl_shm takes the pool's size as a 32-bit int.
  if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return false;
  m_shm = shm;
  m_bytes = bytes;
  m_width = width;
  m_height = height;
  // make_slot reads m_shm, m_bytes and the size, so they are set first; drop() puts the size back
  // to zero if it fails.
  if (!make_slot(0)) {
    drop();
    return false;
  }
  return true;
}

bool ShmBuffers::make_slot(std::size_t i)
{
  Descriptor const memory { ::memfd_create("tavrine-pixels", MFD_CLOEXEC) };
  // The new memfd is empty, and touching mapped pages beyond its end would raise SIGBUS, so it is
  // given its length before it is mapped.
  if (memory.fd < 0 || ::ftruncate(memory.fd, static_cast<off_t>(m_bytes)) != 0)
    return false;
  // Every page is written as the buffer is first filled: MAP_POPULATE
  // has the kernel give them all at once, not a fault a page.
  void* mapped = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, memory.fd, 0);
  if (mapped == MAP_FAILED)
    return false;
  // The slot is filled in only once the mapping succeeded. After a failure mapped stays null, and
  // free_buffer() may try again.
  Slot& slot = m_slots[i];
  slot.mapped = mapped;
  slot.owner = this;
  slot.busy = false;
  slot.pixels = static_cast<raster::Argb*>(mapped);
  wl_shm_pool* pool = wl_shm_create_pool(m_shm, memory.fd, static_cast<std::int32_t>(m_bytes));
  static wl_buffer_listener const listener { .release = released };
  std::size_t const stride = static_cast<std::size_t>(m_width) * sizeof(raster::Argb);
  slot.buffer.reset(
      wl_shm_pool_create_buffer(pool, 0, m_width, m_height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888));
  // The listener keeps the slot's address, which is stable because the array is a member and the
  // class cannot be copied.
  wl_buffer_add_listener(slot.buffer.get(), &listener, &slot);
  // The buffer keeps the pool's memory after the pool goes.
  wl_shm_pool_destroy(pool);
  return true;
}

std::size_t ShmBuffers::buffers_made() const
{
  return static_cast<std::size_t>(
      std::count_if(m_slots.begin(), m_slots.end(), [](Slot const& slot) { return slot.mapped != nullptr; }));
}

// Nothing is reserved here: the same index comes back until attach() marks it busy.
std::optional<std::size_t> ShmBuffers::free_buffer()
{
  if (!made())
    return std::nullopt;
  for (std::size_t i = 0; i < k_count; ++i) {
    if (!m_slots[i].mapped)
      return make_slot(i) ? std::optional<std::size_t> { i } : std::nullopt;
    if (!m_slots[i].busy)
      return i;
  }
  return std::nullopt;
}

// Busy is not checked, so the index should come from free_buffer(). With (sx, sy) = (10, 20), an
// area of 50 by 50 at the origin and a source of 40 by 60, theirs is 30 by 40 at (10, 20) and
// lands at the buffer's (0, 0). With sx = -5, source column 0 lands in buffer column 5.
void ShmBuffers::copy(std::size_t buffer, raster::PixelBuffer const& source, int sx, int sy, raster::PixelRect area)
{
  if (buffer >= k_count || !m_slots[buffer].mapped)
    return;
  // The area, cut to this buffer and to the source's part under it.
  raster::PixelRect const mine = raster::intersect(area, { 0, 0, m_width, m_height });
  raster::PixelRect const theirs = raster::intersect({ mine.x + sx, mine.y + sy, mine.w, mine.h }, source.bounds());
  if (mine.empty() || theirs.empty())
    return;
  raster::Argb* const pixels = m_slots[buffer].pixels;
  std::size_t const count = static_cast<std::size_t>(theirs.w) * sizeof(raster::Argb);
  for (int row = theirs.y; row < theirs.bottom(); ++row) {
    raster::Argb* to = pixels + static_cast<std::size_t>(row - sy) * static_cast<std::size_t>(m_width)
        + static_cast<std::size_t>(theirs.x - sx);
    std::memcpy(to, source.row(row) + theirs.x, count);
  }
}

wl_buffer* ShmBuffers::attach(std::size_t buffer)
{
  if (buffer >= k_count || !m_slots[buffer].mapped)
    return nullptr;
  // Only a release or drop() clears this, so call it just when the buffer really is to be attached
  // and committed.
  m_slots[buffer].busy = true;
  return m_slots[buffer].buffer.get();
}

void ShmBuffers::released(void* data, wl_buffer*)
{
  auto& slot = *static_cast<Slot*>(data);
  // The slot is free before the callback runs, so on_release can ask free_buffer() and be given
  // this very buffer.
  slot.busy = false;
  if (slot.owner && slot.owner->on_release)
    slot.owner->on_release(slot.owner->release_data);
}

}
