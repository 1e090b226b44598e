// SPDX-License-Identifier: MIT
// The user's desktop as the pixel device's screen, on a Wayland compositor
// directly. The desktop is the main window's configured size (before the
// compositor says one: the output's mode, else 1024 by 768); each child
// of the window system's desktop is a surface of its own (wayland_window.h)
// shown from the window's own pixels. The compositor, not the program,
// places the toplevels: a dialog or box goes where the compositor puts it
// beside its owner, and the program learns no position, so pointer points
// are taken relative to the surface they came on and told with it. A menu
// is a popup placed exactly by its positioner. The program draws its own
// frame, and hands a drag on it to the compositor (xdg_toplevel.move and
// resize). It sleeps in one poll() on the connection and whatever else is
// served beside it (display/wait_sources.h), until the next key repeat
// at the latest.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/wayland/active_toplevel.h"
#include "platform/display/wayland/pointer_point.h"
#include "platform/display/wayland/seat_input.h"
#include "platform/display/wayland/wayland_cursor.h"
#include "platform/display/wayland/wayland_display.h"
#include "platform/display/wayland/wayland_window.h"

namespace tav::display::wayland {

using raster::Argb;
using raster::PixelBuffer;
using raster::PixelRect;

class WaylandDesktop final : public raster::PixelPresenter, public WindowEvents {
  public:
  // Null when no compositor answers (`answered` false: the caller may try
  // X), or with one line saying why when the one that answers lacks what
  // the windows need (`answered` true).
  static std::unique_ptr<WaylandDesktop> open(std::string& error, bool& answered);
  WaylandDesktop(PassKey<WaylandDesktop>, std::unique_ptr<WaylandDisplay> display);
  ~WaylandDesktop() override;
  WaylandDesktop(WaylandDesktop const&) = delete;
  WaylandDesktop& operator=(WaylandDesktop const&) = delete;

  // The faces are measured at 96 dpi a surface unit (surface_scale.h),
  // by the rule of every desktop: never so fine that the first look does
  // not fit the output.
  int dpi() const override { return m_dpi; }
  int width() const override { return m_size.width; }
  int height() const override { return m_size.height; }
  bool windows_own_pixels() const override { return true; }
  // Each window shows its own pixels (show_window); the device shows no
  // picture of the whole desktop, and never calls this.
  void show(PixelBuffer const&, std::vector<PixelRect> const&) override { }
  void show_window(DesktopWindowId window, PixelBuffer const& pixels, std::vector<PixelRect> const& areas) override;
  void wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  void wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until) override;
  void take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  void set_title(std::string_view title) override { m_title = title; }
  void arrange(std::vector<DesktopWindow> const& windows) override;
  bool begin_move(DesktopWindowId window, std::uint8_t edges) override;
  // No position of the desktop on the screen is known: the accessibility
  // tree's extents are the window's own.
  Point screen_origin() const override { return { 0, m_size.height }; }
  bool on_users_desktop() const override { return true; }

  private:
  void configured(WaylandWindow& window, int width, int height, bool activated) override;
  void close_asked(WaylandWindow& window) override;
  void popup_dismissed(WaylandWindow& window) override;

  void wait_for_events(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until);
  // Reads what the compositor sent and serves it; false once the
  // connection is broken.
  bool dispatch_pending();
  // What the events served since the last call leave for the window
  // system, in out: the desktop's new size first, then input.
  void hand_on(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  // The connection broke (the compositor went away, or ended it for a
  // fault): as on X, the program ends at once, saying so.
  [[noreturn]] void lost();

  WaylandWindow* window_of(wl_surface* surface);
  WaylandWindow* window_by_id(DesktopWindowId id);
  WaylandWindow* main_window();
  std::string_view untitled() const;
  void listen_to_seat(WaylandDisplay::SeatChange change);

  std::unique_ptr<WaylandDisplay> m_wl; // outlives the windows on it
  SurfaceScale m_scale;
  std::vector<std::unique_ptr<WaylandWindow>> m_windows; // in the window system's order
  std::string m_title;
  Size m_size;
  int m_dpi { 96 };
  std::optional<Size> m_new_size; // configured, not yet handed on
  PointerCursor m_cursor; // the arrow over every window
  SeatInput m_seat;
  std::vector<TimedEvent> m_events; // made by the listeners, not yet handed on
  ActiveToplevel m_active; // which window has the keyboard
};

}
