// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdlib>

namespace tav::display::wayland {

namespace {

constexpr int k_default_size = 24;
constexpr int k_largest_size = 256;
// wl_surface.set_buffer_scale came with the surface's version 3.
constexpr std::uint32_t k_buffer_scale_version = 3;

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
  // The theme's own name, or the system's default theme for none. A theme
  // that is not installed falls back to the default one, and that to the
  // cursor library's own few cursors.
  char const* const theme = std::getenv("XCURSOR_THEME");
  m_theme = wl_cursor_theme_load(
      theme && *theme ? theme : nullptr, cursor_size(std::getenv("XCURSOR_SIZE")) * m_scale, m_shm);
  if (!m_theme)
    return;
  // The arrow is "left_ptr" in X's cursor font's names, "default" in the
  // CSS names that newer themes use.
  wl_cursor* cursor = wl_cursor_theme_get_cursor(m_theme, "left_ptr");
  if (!cursor)
    cursor = wl_cursor_theme_get_cursor(m_theme, "default");
  // The first image only: the arrow is still.
  if (cursor && cursor->image_count > 0)
    m_image = cursor->images[0];
  if (m_image)
    m_surface = wl_compositor_create_surface(m_compositor);
  if (!m_surface)
    m_image = nullptr;
}

void PointerCursor::unload()
{
  if (m_surface)
    wl_surface_destroy(m_surface);
  // The theme's buffers go with it.
  if (m_theme)
    wl_cursor_theme_destroy(m_theme);
  m_surface = nullptr;
  m_image = nullptr;
  m_theme = nullptr;
  m_loaded = false;
}

bool PointerCursor::has_cursor() const
{
  return m_image != nullptr;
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
  if (!m_image || !pointer)
    return;
  wl_buffer* const buffer = wl_cursor_image_get_buffer(m_image);
  if (!buffer)
    return;
  // The hot spot is in the surface's units, the image in the buffer's:
  // at scale 2 a 48-pixel arrow is 24 units across.
  int scale = m_scale;
  if (wl_surface_get_version(m_surface) < k_buffer_scale_version)
    scale = 1;
  wl_pointer_set_cursor(pointer, serial, m_surface, static_cast<std::int32_t>(m_image->hotspot_x) / scale,
      static_cast<std::int32_t>(m_image->hotspot_y) / scale);
  wl_surface_attach(m_surface, buffer, 0, 0);
  if (scale != 1)
    wl_surface_set_buffer_scale(m_surface, scale);
  wl_surface_damage(
      m_surface, 0, 0, static_cast<std::int32_t>(m_image->width), static_cast<std::int32_t>(m_image->height));
  wl_surface_commit(m_surface);
}

}
