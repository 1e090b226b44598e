// SPDX-License-Identifier: MIT
#include "platform/controls/list_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/core/system.h"

namespace tav::controls {

namespace {

// Enough for a full list of headlines; a list of longer texts gives back
// what goes beyond.
constexpr std::size_t kept_most = 32;
constexpr std::size_t kept_bytes_most = 6 * 1024 * 1024;

// The regions kept for the next list. The System owns the shelf, so what it
// keeps goes back to the system at WinTerminate; a list destroyed while no
// window system runs (the system's own windows go after its layers' states)
// gives its regions straight back.
struct Shelf : core::LayerState {
  struct Kept {
    char* data;
    std::size_t size;
  };
  Kept kept[kept_most];
  std::size_t count = 0;
  std::size_t bytes = 0;

  Shelf() = default;
  Shelf(Shelf const&) = delete;
  Shelf& operator=(Shelf const&) = delete;
  ~Shelf() override
  {
    for (std::size_t i = 0; i < count; ++i)
      munmap(kept[i].data, kept[i].size);
  }
};

std::size_t page_rounded(std::size_t bytes)
{
  auto const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}

ListRegion::ListRegion(std::size_t bytes, Pages pages)
{
  std::size_t const size = page_rounded(bytes == 0 ? 1 : bytes);
  if (auto* shelf = core::existing_layer_state<Shelf>()) {
    for (std::size_t i = shelf->count; i-- > 0;) {
      if (shelf->kept[i].size == size) {
        m_data = shelf->kept[i].data;
        m_size = size;
        shelf->kept[i] = shelf->kept[--shelf->count];
        shelf->bytes -= size;
        return;
      }
    }
  }
  int const flags = MAP_PRIVATE | MAP_ANONYMOUS | (pages == Pages::Populated ? MAP_POPULATE : 0);
  void* const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (mapped == MAP_FAILED)
    return;
  m_data = static_cast<char*>(mapped);
  m_size = size;
}

ListRegion::~ListRegion()
{
  release();
}

ListRegion& ListRegion::operator=(ListRegion&& other) noexcept
{
  if (this != &other) {
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void ListRegion::release()
{
  if (m_data == nullptr)
    return;
  auto* shelf = core::layer_state<Shelf>();
  if (shelf && shelf->count < kept_most && shelf->bytes + m_size <= kept_bytes_most) {
    shelf->kept[shelf->count++] = { m_data, m_size };
    shelf->bytes += m_size;
  } else {
    munmap(m_data, m_size);
  }
  m_data = nullptr;
  m_size = 0;
}

}
