// SPDX-License-Identifier: MIT
// The pointer's cursor over the program's surfaces: a Wayland client
// shows its own, on a surface of its own that the compositor moves with
// the pointer (wl_pointer.set_cursor). It is the arrow of the user's
// cursor theme, the one X's and the toolkits' clients show, at the size
// and in the theme that XCURSOR_SIZE and XCURSOR_THEME say.
#pragma once

#include <cstdint>

struct wl_compositor;
struct wl_cursor_image;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;

namespace tav::display::wayland {

// The cursor's size in the theme, in surface units: XCURSOR_SIZE where it
// is a size (1 to 256), else 24, as the desktops default to.
int cursor_size(char const* xcursor_size);

class PointerCursor {
  public:
  // The theme is loaded at the size times the outputs' scale, to be shown
  // at that scale, when the pointer first enters: loading it reads every
  // cursor of the theme (30 ms for Adwaita's), which the first frame and
  // the first key do not wait for. The compositor and the shared memory
  // outlive the cursor; without either there is no cursor.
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

  // The outputs' scale changed: the theme is loaded again for it at the
  // next enter.
  void set_scale(int scale);

  private:
  void load();
  void unload();

  wl_compositor* m_compositor;
  wl_shm* m_shm;
  int m_scale;
  bool m_loaded { false };
  wl_cursor_theme* m_theme { nullptr };
  wl_cursor_image* m_image { nullptr };
  wl_surface* m_surface { nullptr };
};

}
