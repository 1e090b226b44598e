// SPDX-License-Identifier: MIT
// One desktop window on Wayland: a wl_surface with its xdg-shell role, a
// toplevel (the main window; a dialog or message box, with its owner as
// parent and its size fixed) or a popup (a menu, placed by its positioner
// against its owner's surface), and its own two buffers. The compositor
// places every toplevel itself and tells the program no position; the
// window keeps the rectangle the window system gave it, by which the
// pointer's surface-local points are turned into desktop units.
//
// Pixels: what changed is copied into a buffer the compositor is not
// reading, and that buffer is attached and committed with the changed
// areas as damage, at most one frame in flight: while the compositor has
// not yet said (wl_surface.frame) that the last one is on the screen, the
// next waits, joined with whatever else changes. No frame is asked for
// while nothing changes, so an idle window costs the compositor nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/wayland/buffer_damage.h"
#include "platform/display/wayland/shm_buffers.h"
#include "platform/display/wayland/surface_scale.h"
#include "platform/display/wayland/wayland_display.h"

namespace tav::display::wayland {

class WaylandWindow;

// What the compositor does to a window, as its presenter hears it.
class WindowEvents {
  public:
  virtual ~WindowEvents() = default;
  // A toplevel's configure sequence, acknowledged: the size it is given
  // (0 by 0: its own choice) and whether it has the keyboard (activated).
  // The size is in pixels.
  virtual void configured(WaylandWindow& window, int width, int height, bool activated) = 0;
  virtual void close_asked(WaylandWindow& window) = 0; // xdg_toplevel.close
  virtual void popup_dismissed(WaylandWindow& window) = 0; // xdg_popup.popup_done
};

// The pixels a window is shown from: a buffer whose pixel (x, y) is the
// window's top-left.
struct WindowSource {
  raster::PixelBuffer const* pixels { nullptr };
  int x { 0 };
  int y { 0 };
};

class WaylandWindow {
  public:
  // Makes the surface and its role and commits it bare, which asks the
  // compositor for its first configure. `parent` is the window it belongs
  // to (a popup's parent must be there); `serial` the input event that
  // opened a popup, for its grab (0: no grab).
  WaylandWindow(WaylandDisplay& wl, WindowEvents& events, SurfaceScale scale, DesktopWindow const& wanted,
      std::string_view untitled, WaylandWindow* parent, std::uint32_t serial);
  ~WaylandWindow();
  WaylandWindow(WaylandWindow const&) = delete;
  WaylandWindow& operator=(WaylandWindow const&) = delete;

  DesktopWindowId id() const { return m_shown.id; }
  DesktopWindow const& shown() const { return m_shown; }
  wl_surface* surface() const { return m_surface.get(); }
  xdg_surface* role_surface() const { return m_xdg.get(); }
  xdg_toplevel* toplevel() const { return m_toplevel.get(); }
  bool is_popup() const { return m_popup != nullptr; }
  bool activated() const { return m_activated; }
  // A popup whose place or size the window system changed is made anew
  // (xdg_popup.reposition is not in the versions spoken).
  bool needs_remaking(DesktopWindow const& wanted) const;

  // Follows the window system's word: title, size, minimised, maximised.
  void update(DesktopWindow const& wanted, std::string_view untitled);
  // Makes the first buffer at the window's size, while the compositor's
  // first configure is on its way, so that the first frame waits for no
  // memory.
  void prepare();
  // The areas (rows downward from the window's top-left) of the source
  // changed; they are shown as soon as the compositor lets them be.
  void show(WindowSource source, std::vector<raster::PixelRect> const& areas);
  // The whole window again.
  void show_all(WindowSource source);

  private:
  static void surface_configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void toplevel_configure(void* data, xdg_toplevel* toplevel, std::int32_t w, std::int32_t h, wl_array* states);
  static void toplevel_close(void* data, xdg_toplevel* toplevel);
  static void popup_configure(
      void* data, xdg_popup* popup, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  static void popup_done(void* data, xdg_popup* popup);
  static void frame_done(void* data, wl_callback* callback, std::uint32_t time);
  static void buffer_back(void* data);

  void make_toplevel(std::string_view untitled, WaylandWindow* parent);
  void make_popup(WaylandWindow* parent, std::uint32_t serial);
  void set_names(std::string_view untitled);
  void fix_size();
  // Brings a free buffer up to date from the source and, where no frame is
  // in flight, shows it.
  void send();
  // The buffers at the size of pixels (whole surface units); false when
  // the memory for them cannot be had.
  bool fit_buffers(int width, int height);

  WaylandDisplay& m_wl;
  WindowEvents& m_events;
  DesktopWindow m_shown;
  Proxy<wl_surface> m_surface;
  Proxy<xdg_surface> m_xdg;
  Proxy<xdg_toplevel> m_toplevel;
  Proxy<xdg_popup> m_popup;
  Proxy<zxdg_toplevel_decoration_v1> m_decoration;
  Proxy<wl_callback> m_frame; // the frame in flight
  ShmBuffers m_buffers;
  BufferDamage m_damage;
  WindowSource m_source; // the latest pixels, while something waits to be sent
  // The buffer brought up to date and not yet attached.
  std::optional<std::size_t> m_ready;
  bool m_configured { false }; // no buffer before the first configure
  SurfaceScale m_scale;
  // What the toplevel's configure said, until its xdg_surface.configure.
  int m_asked_width { 0 };
  int m_asked_height { 0 };
  bool m_asked_activated { false };
  bool m_activated { false };
  bool m_maximized { false }; // as last asked of the compositor
  bool m_minimized { false };
};

}
