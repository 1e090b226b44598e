// SPDX-License-Identifier: MIT
// One connection to a Wayland compositor, as the presenter's surfaces
// share it: the globals the registry offers (the compositor, shared
// memory, xdg-shell's window manager base, the seat and its pointer and
// keyboard, the outputs, and where offered xdg-decoration), xdg_wm_base's
// ping answered with its pong. The faces are measured once, at start, so
// a scale that a surface is told later (fractional-scale-v1's preferred
// scale, drawn through a viewport) is not followed: the outputs' whole
// scale at start is (surface_scale.h).
// What belongs to one surface is the surface's (wayland_window.h).
#pragma once

// The protocols' interfaces, generated from their descriptions at build
// time (CMakeLists.txt).
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/pass_key.h"
#include "platform/display/rect.h"
#include "platform/display/wayland/proxy.h"

namespace tav::display::wayland {

// What an output says of itself: its current mode and its scale.
struct OutputReport {
  std::uint32_t name { 0 }; // the registry's name, by which it may go
  int width { 0 };
  int height { 0 };
  int scale { 1 };
};

class WaylandDisplay {
  public:
  // Connects to the compositor that WAYLAND_DISPLAY (or WAYLAND_SOCKET, or
  // wayland-0 in XDG_RUNTIME_DIR) names. Null when none answers, with
  // `answered` false; null with `answered` true and one line in `error`
  // when it answers without what the windows need.
  static std::unique_ptr<WaylandDisplay> open(std::string& error, bool& answered);
  explicit WaylandDisplay(PassKey<WaylandDisplay>, wl_display* display);
  ~WaylandDisplay();
  WaylandDisplay(WaylandDisplay const&) = delete;
  WaylandDisplay& operator=(WaylandDisplay const&) = delete;

  wl_display* display() const { return m_display; }
  wl_compositor* compositor() const { return m_compositor.get(); }
  wl_shm* shm() const { return m_shm.get(); }
  xdg_wm_base* wm_base() const { return m_wm_base.get(); }
  zxdg_decoration_manager_v1* decorations() const { return m_decorations.get(); }
  wl_seat* seat() const { return m_seat.get(); }
  wl_pointer* pointer() const { return m_pointer.get(); }
  wl_keyboard* keyboard() const { return m_keyboard.get(); }

  // The first output's mode, empty before one says it.
  Size output_size() const;
  // The largest integer scale of the outputs, 1 where none says one.
  int output_scale() const;

  // Called when the seat gains or loses its pointer or keyboard: after the
  // object is made (for the presenter to listen to it), before it goes.
  enum class SeatChange { PointerCame, PointerGoing, KeyboardCame, KeyboardGoing };
  std::function<void(SeatChange)> on_seat_changed;
  // Called when an output has said all it says (wl_output.done: at start,
  // and whenever its mode or scale changes) and when one goes.
  std::function<void()> on_outputs_changed;

  private:
  static void global(
      void* data, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t version);
  static void global_remove(void* data, wl_registry* registry, std::uint32_t name);
  static void seat_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void seat_name(void* data, wl_seat* seat, char const* name);
  static void ping(void* data, xdg_wm_base* base, std::uint32_t serial);
  static void output_geometry(void* data, wl_output* output, std::int32_t x, std::int32_t y, std::int32_t mm_w,
      std::int32_t mm_h, std::int32_t subpixel, char const* make, char const* model, std::int32_t transform);
  static void output_mode(
      void* data, wl_output* output, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t refresh);
  static void output_done(void* data, wl_output* output);
  static void output_scale(void* data, wl_output* output, std::int32_t factor);

  struct Output {
    Proxy<wl_output> proxy;
    OutputReport report;
    WaylandDisplay* owner { nullptr };
  };
  void outputs_changed() const;

  wl_display* m_display;
  Proxy<wl_registry> m_registry;
  Proxy<wl_compositor> m_compositor;
  Proxy<wl_shm> m_shm;
  Proxy<xdg_wm_base> m_wm_base;
  Proxy<zxdg_decoration_manager_v1> m_decorations;
  Proxy<wl_seat> m_seat;
  std::uint32_t m_seat_name { 0 };
  Proxy<wl_pointer> m_pointer;
  Proxy<wl_keyboard> m_keyboard;
  std::vector<std::unique_ptr<Output>> m_outputs;
};

}
