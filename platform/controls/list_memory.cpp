#include "platform/controls/list_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace tav::controls {

namespace {

// Enough for a full list of headlines; a list of longer texts gives back
// what goes beyond.
constexpr std::size_t kept_most = 32;
constexpr std::size_t kept_bytes_most = 6 * 1024 * 1024;

struct Kept {
  char* data;
  std::size_t size;
};

// Plain values, so that a list destroyed during the program's exit still
// finds the shelf in place.
Kept g_kept[kept_most];
std::size_t g_kept_count = 0;
std::size_t g_kept_bytes = 0;

std::size_t page_rounded(std::size_t bytes)
{
  auto const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}

ListRegion::ListRegion(std::size_t bytes, Pages pages)
{
  std::size_t const size = page_rounded(bytes == 0 ? 1 : bytes);
  for (std::size_t i = g_kept_count; i-- > 0;) {
    if (g_kept[i].size == size) {
      m_data = g_kept[i].data;
      m_size = size;
      g_kept[i] = g_kept[--g_kept_count];
      g_kept_bytes -= size;
      return;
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
  if (g_kept_count < kept_most && g_kept_bytes + m_size <= kept_bytes_most) {
    g_kept[g_kept_count++] = { m_data, m_size };
    g_kept_bytes += m_size;
  } else {
    munmap(m_data, m_size);
  }
  m_data = nullptr;
  m_size = 0;
}

}
