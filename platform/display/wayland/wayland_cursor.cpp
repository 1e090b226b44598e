// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_cursor.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/display/wayland/cursor_theme.h"
#include "platform/display/wayland/xcursor_file.h"

namespace tav::display::wayland {

namespace {

constexpr int k_default_size = 24;
constexpr int k_largest_size = 256;
// wl_surface.set_buffer_scale came with the surface's version 3.
constexpr std::uint32_t k_buffer_scale_version = 3;
// The arrow is "left_ptr" in X's cursor font's names, "default" in the
// CSS names that newer themes use.
constexpr char const* k_arrow_names[] = { "left_ptr", "default" };

char const* theme_name()
{
  char const* const theme = std::getenv("XCURSOR_THEME");
  return theme && *theme ? theme : nullptr;
}

// The image in shared memory as wl_shm's ARGB8888, which is little-endian
// whatever the processor: B, G, R, A in memory.
wl_buffer* shared_buffer(wl_shm* shm, CursorImage const& image)
{
  std::size_t const bytes = image.pixels.size() * 4;
  int const fd = memfd_create("cursor", MFD_CLOEXEC);
  if (fd < 0)
    return nullptr;
  wl_buffer* buffer = nullptr;
  void* const map = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0
      ? ::mmap(nullptr, bytes, PROT_WRITE, MAP_SHARED, fd, 0)
      : MAP_FAILED;
  if (map != MAP_FAILED) {
    auto* out = static_cast<unsigned char*>(map);
    for (std::uint32_t const pixel : image.pixels) {
      *out++ = static_cast<unsigned char>(pixel);
      *out++ = static_cast<unsigned char>(pixel >> 8);
      *out++ = static_cast<unsigned char>(pixel >> 16);
      *out++ = static_cast<unsigned char>(pixel >> 24);
    }
    ::munmap(map, bytes);
    // The pool takes a copy of the descriptor as the request is sent; the
    // buffer keeps the memory after the pool is gone.
    wl_shm_pool* const pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(image.width),
        static_cast<std::int32_t>(image.height), static_cast<std::int32_t>(image.width * 4), WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
  }
  ::close(fd);
  return buffer;
}

}

int cursor_size(char const* xcursor_size)
{
  if (!xcursor_size || !*xcursor_size)
    return k_default_size;
  char* end = nullptr;
  long const size = std::strtol(xcursor_size, &end, 10);
  return *end == '\0' && size >= 1 && size <= k_largest_size ? static_cast<int>(size) : k_default_size;
}

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm, int scale)
    : m_compositor(compositor)
    , m_shm(shm)
    , m_scale(std::max(scale, 1))
{
}

PointerCursor::~PointerCursor()
{
  unload();
}

void PointerCursor::load()
{
  m_loaded = true;
  if (!m_compositor || !m_shm)
    return;
  int const pixels = cursor_size(std::getenv("XCURSOR_SIZE")) * m_scale;
  if (!load_arrow_file(pixels))
    load_library_theme(pixels);
  if (m_buffer)
    m_surface = wl_compositor_create_surface(m_compositor);
}

// The arrow's one file, found and read as X's cursor library would: a
// tenth of a millisecond, where loading the whole theme through Wayland's
// cursor library reads every cursor of it (20 ms for Adwaita's), in the
// way of the keys typed as the pointer first enters.
bool PointerCursor::load_arrow_file(int pixels)
{
  auto const path = cursor_search_path(std::getenv("XCURSOR_PATH"), std::getenv("HOME"), std::getenv("XDG_DATA_HOME"));
  char const* const theme = theme_name();
  std::optional<CursorImage> image;
  for (char const* name : k_arrow_names) {
    if (auto const file = find_cursor_file(theme ? theme : "default", name, path))
      if (auto const bytes = read_cursor_file(*file))
        image = nearest_cursor_image(*bytes, static_cast<std::uint32_t>(pixels));
    if (image)
      break;
  }
  if (!image || !(m_buffer = shared_buffer(m_shm, *image)))
    return false;
  m_own_buffer = true;
  m_width = image->width;
  m_height = image->height;
  m_hotspot_x = image->hotspot_x;
  m_hotspot_y = image->hotspot_y;
  return true;
}

// Where no theme has an arrow file that can be read, Wayland's cursor
// library: it falls back to the default theme, and to a few cursors of
// its own where there is no theme at all.
void PointerCursor::load_library_theme(int pixels)
{
  m_theme = wl_cursor_theme_load(theme_name(), pixels, m_shm);
  if (!m_theme)
    return;
  wl_cursor* cursor = nullptr;
  for (char const* name : k_arrow_names)
    if (!cursor)
      cursor = wl_cursor_theme_get_cursor(m_theme, name);
  // The first image only: the arrow is still.
  wl_cursor_image* const image = cursor && cursor->image_count > 0 ? cursor->images[0] : nullptr;
  if (!image || !(m_buffer = wl_cursor_image_get_buffer(image)))
    return;
  m_own_buffer = false;
  m_width = image->width;
  m_height = image->height;
  m_hotspot_x = image->hotspot_x;
  m_hotspot_y = image->hotspot_y;
}

void PointerCursor::unload()
{
  if (m_surface)
    wl_surface_destroy(m_surface);
  if (m_buffer && m_own_buffer)
    wl_buffer_destroy(m_buffer);
  // The theme's buffers go with it.
  if (m_theme)
    wl_cursor_theme_destroy(m_theme);
  m_surface = nullptr;
  m_buffer = nullptr;
  m_theme = nullptr;
  m_loaded = false;
}

bool PointerCursor::has_cursor() const
{
  return m_surface != nullptr;
}

void PointerCursor::set_scale(int scale)
{
  scale = std::max(scale, 1);
  if (scale == m_scale)
    return;
  m_scale = scale;
  unload();
}

void PointerCursor::enter(wl_pointer* pointer, std::uint32_t serial)
{
  if (!m_loaded)
    load();
  if (!m_surface || !pointer)
    return;
  // The hot spot is in the surface's units, the image in the buffer's:
  // at scale 2 a 48-pixel arrow is 24 units across.
  int scale = m_scale;
  if (wl_surface_get_version(m_surface) < k_buffer_scale_version)
    scale = 1;
  auto const units = [scale](std::uint32_t pixels) { return static_cast<std::int32_t>(pixels) / scale; };
  wl_pointer_set_cursor(pointer, serial, m_surface, units(m_hotspot_x), units(m_hotspot_y));
  wl_surface_attach(m_surface, m_buffer, 0, 0);
  if (scale != 1)
    wl_surface_set_buffer_scale(m_surface, scale);
  wl_surface_damage(m_surface, 0, 0, units(m_width), units(m_height));
  wl_surface_commit(m_surface);
}

}
