// SPDX-License-Identifier: MIT
// The pointer's cursor over the program's surfaces: a Wayland client
// shows its own, on a surface of its own that the compositor moves with
// the pointer (wl_pointer.set_cursor). It is the arrow of the user's
// cursor theme, the one X's and the toolkits' clients show, at the size
// and in the theme that XCURSOR_SIZE and XCURSOR_THEME say.
#pragma once

#include <cstdint>

struct wl_buffer;
struct wl_compositor;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;

namespace tav::display::wayland {

struct CursorImage;

// The cursor's size in the theme, in surface units: XCURSOR_SIZE where it
// is a size (1 to 256), else 24, as the desktops default to.
int cursor_size(char const* xcursor_size);

class PointerCursor {
  public:
  // The arrow is read at the size times the outputs' scale, to be shown
  // at that scale, when the pointer first enters. The compositor and the
  // shared memory outlive the cursor; without either there is no cursor.
  PointerCursor(wl_compositor* compositor, wl_shm* shm, int scale = 1);
  ~PointerCursor();
  PointerCursor(PointerCursor const&) = delete;
  PointerCursor& operator=(PointerCursor const&) = delete;

  // wl_pointer.enter: the arrow over the surface entered, with the enter's
  // serial. With no cursor (no theme could be loaded, or it has no arrow)
  // nothing is set, and the compositor shows what it shows.
  void enter(wl_pointer* pointer, std::uint32_t serial);
  // Whether the last enter had an arrow to show.
  bool has_cursor() const;

  // The outputs' scale changed: the arrow is read again for it at the
  // next enter.
  void set_scale(int scale);

  private:
  void load();
  bool load_arrow_file(int pixels);
  void load_library_theme(int pixels);
  void unload();

  wl_compositor* m_compositor;
  wl_shm* m_shm;
  int m_scale;
  bool m_loaded { false };
  // The arrow's buffer: the program's own, or one of the cursor
  // library's theme, which owns it.
  wl_buffer* m_buffer { nullptr };
  bool m_own_buffer { false };
  wl_cursor_theme* m_theme { nullptr };
  std::uint32_t m_width { 0 }, m_height { 0 }, m_hotspot_x { 0 }, m_hotspot_y { 0 };
  wl_surface* m_surface { nullptr };
};

}
