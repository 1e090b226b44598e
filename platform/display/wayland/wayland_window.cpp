// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_window.h"

#include <algorithm>
#include <utility>

#include "platform/display/codepage/title_text.h"
#include "platform/display/program_identity.h"
#include "platform/display/wayland/popup_place.h"

namespace tav::display::wayland {

namespace {

// Surface sizes as the protocol takes them.
std::int32_t extent(LONG v)
{
  return static_cast<std::int32_t>(std::clamp<LONG>(v, 1, 1 << 15));
}

}

WaylandWindow::WaylandWindow(WaylandDisplay& wl, WindowEvents& events, SurfaceScale scale, DesktopWindow const& wanted,
    std::string_view untitled, WaylandWindow* parent, std::uint32_t serial)
    : m_wl(wl)
    , m_events(events)
    , m_shown(wanted)
    , m_surface(wl_compositor_create_surface(wl.compositor()))
    , m_xdg(xdg_wm_base_get_xdg_surface(wl.wm_base(), m_surface.get()))
    , m_scale(scale)
{
  if (m_scale.factor() > 1)
    wl_surface_set_buffer_scale(m_surface.get(), m_scale.factor());
  static xdg_surface_listener const listener { .configure = surface_configure };
  xdg_surface_add_listener(m_xdg.get(), &listener, this);
  m_buffers.on_release = buffer_back;
  m_buffers.release_data = this;
  if (wanted.kind == DesktopWindowKind::Menu && parent)
    make_popup(parent, serial);
  else
    make_toplevel(untitled, parent);
  // The bare commit asks for the first configure; no buffer may be
  // attached before it comes.
  wl_surface_commit(m_surface.get());
}

WaylandWindow::~WaylandWindow()
{
  // A role object goes before its xdg_surface, and that before the
  // surface, as xdg-shell has it.
  m_frame.reset();
  m_decoration.reset();
  m_popup.reset();
  m_toplevel.reset();
  m_xdg.reset();
  m_surface.reset();
}

void WaylandWindow::make_toplevel(std::string_view untitled, WaylandWindow* parent)
{
  m_toplevel.reset(xdg_surface_get_toplevel(m_xdg.get()));
  static xdg_toplevel_listener const listener {
    .configure = toplevel_configure, .close = toplevel_close, .configure_bounds = nullptr, .wm_capabilities = nullptr
  };
  xdg_toplevel_add_listener(m_toplevel.get(), &listener, this);
  set_names(untitled);
  // The program draws its own title bar and border (xdg-decoration's
  // client-side mode), as it does on X.
  if (m_wl.decorations()) {
    m_decoration.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(m_wl.decorations(), m_toplevel.get()));
    zxdg_toplevel_decoration_v1_set_mode(m_decoration.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  if (m_shown.kind == DesktopWindowKind::Main) {
    // The main window starts maximised: its configured size is the desktop.
    xdg_toplevel_set_maximized(m_toplevel.get());
    m_maximized = true;
  } else {
    // A dialog or box belongs to its owner, which the compositor places it
    // beside, and keeps the size the window system gave it.
    if (parent && parent->toplevel())
      xdg_toplevel_set_parent(m_toplevel.get(), parent->toplevel());
    fix_size();
  }
}

void WaylandWindow::make_popup(WaylandWindow* parent, std::uint32_t serial)
{
  // The positioner counts surface units: the pixels' place over the scale.
  PopupPlace const place = popup_place(m_shown.rect, parent->shown().rect);
  int const anchor_x = m_scale.place(place.anchor_x), anchor_y = m_scale.place(place.anchor_y);
  xdg_positioner* positioner = xdg_wm_base_create_positioner(m_wl.wm_base());
  xdg_positioner_set_size(positioner, m_scale.units(place.width), m_scale.units(place.height));
  xdg_positioner_set_anchor_rect(positioner, anchor_x, anchor_y, 1, 1);
  xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_offset(positioner, m_scale.place(place.anchor_x + place.offset_x) - anchor_x,
      m_scale.place(place.anchor_y + place.offset_y) - anchor_y);
  // Where it would leave the screen, the compositor slides it back on.
  xdg_positioner_set_constraint_adjustment(
      positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  m_popup.reset(xdg_surface_get_popup(m_xdg.get(), parent->role_surface(), positioner));
  xdg_positioner_destroy(positioner);
  static xdg_popup_listener const listener {
    .configure = popup_configure, .popup_done = popup_done, .repositioned = nullptr
  };
  xdg_popup_add_listener(m_popup.get(), &listener, this);
  // The popup takes the pointer and keyboard while it is up, as desktop
  // popups do: a press anywhere outside the program dismisses it
  // (popup_done). The grab must come with the press or key that opened it.
  if (serial && m_wl.seat())
    xdg_popup_grab(m_popup.get(), m_wl.seat(), serial);
}

void WaylandWindow::set_names(std::string_view untitled)
{
  std::string_view const title = m_shown.title.empty() ? untitled : std::string_view { m_shown.title };
  xdg_toplevel_set_title(m_toplevel.get(), codepage::title_text(title).utf8.c_str());
  // The desktop matches the window to its entry by the application id.
  std::string const id { desktop_id().empty() ? application_name() : desktop_id() };
  if (!id.empty())
    xdg_toplevel_set_app_id(m_toplevel.get(), id.c_str());
}

void WaylandWindow::fix_size()
{
  std::int32_t const w = m_scale.units(extent(m_shown.rect.width()));
  std::int32_t const h = m_scale.units(extent(m_shown.rect.height()));
  xdg_toplevel_set_min_size(m_toplevel.get(), w, h);
  xdg_toplevel_set_max_size(m_toplevel.get(), w, h);
}

bool WaylandWindow::needs_remaking(DesktopWindow const& wanted) const
{
  return m_popup && (wanted.rect != m_shown.rect || wanted.owner != m_shown.owner);
}

void WaylandWindow::update(DesktopWindow const& wanted, std::string_view untitled)
{
  DesktopWindow const was = std::exchange(m_shown, wanted);
  if (!m_toplevel)
    return;
  if (wanted.title != was.title)
    set_names(untitled);
  if (wanted.kind != DesktopWindowKind::Main
      && (wanted.rect.width() != was.rect.width() || wanted.rect.height() != was.rect.height()))
    fix_size();
  if (wanted.minimized && !was.minimized && !m_minimized) {
    // Minimised from the system menu: the compositor hides it (and says
    // nothing back; the window system keeps it minimised).
    xdg_toplevel_set_minimized(m_toplevel.get());
    m_minimized = true;
  } else if (!wanted.minimized) {
    m_minimized = false;
  }
  if (wanted.maximized != m_maximized && wanted.kind == DesktopWindowKind::Main) {
    if (wanted.maximized)
      xdg_toplevel_set_maximized(m_toplevel.get());
    else
      xdg_toplevel_unset_maximized(m_toplevel.get());
    m_maximized = wanted.maximized;
  }
}

void WaylandWindow::show(WindowSource source, std::vector<raster::PixelRect> const& areas)
{
  if (!source.pixels)
    return;
  m_source = source;
  for (raster::PixelRect const& area : areas)
    m_damage.changed(area);
  send();
}

void WaylandWindow::show_all(WindowSource source)
{
  show(source, { { 0, 0, m_shown.rect.width(), m_shown.rect.height() } });
}

void WaylandWindow::prepare()
{
  if (!m_buffers.made())
    fit_buffers(m_shown.rect.width(), m_shown.rect.height());
}

bool WaylandWindow::fit_buffers(int width, int height)
{
  // A buffer of whole surface units: one pixel larger where the window's
  // size does not divide by the scale.
  int const buffer_w = m_scale.buffer(width), buffer_h = m_scale.buffer(height);
  if (m_buffers.width() == buffer_w && m_buffers.height() == buffer_h)
    return true;
  m_ready.reset();
  if (!m_buffers.make(m_wl.shm(), buffer_w, buffer_h))
    return false;
  m_damage.remade(buffer_w, buffer_h);
  return true;
}

void WaylandWindow::send()
{
  if (!m_configured || !m_damage.unshown())
    return;
  // The window's own pixels say its size: the window system may paint it
  // at a new size (one the compositor gave) before it arranges the
  // windows anew.
  int w = m_shown.rect.width(), h = m_shown.rect.height();
  if (m_source.pixels) {
    w = m_source.pixels->width() - m_source.x;
    h = m_source.pixels->height() - m_source.y;
  }
  if (w <= 0 || h <= 0)
    return;
  if (!fit_buffers(w, h))
    return; // no memory for the pixels: the window shows what it showed
  if (!m_ready) {
    // Both buffers on the screen: the next comes back with its release.
    std::optional<std::size_t> const free = m_buffers.free_buffer();
    if (!free || !m_source.pixels)
      return;
    m_ready = free;
  }
  if (m_source.pixels)
    for (raster::PixelRect const& area : m_damage.take_stale(*m_ready))
      m_buffers.copy(*m_ready, *m_source.pixels, m_source.x, m_source.y, area);
  // The last frame is not on the screen yet: this one waits for it, and
  // takes in what changes meanwhile.
  if (m_frame)
    return;
  wl_surface* const surface = m_surface.get();
  wl_surface_attach(surface, m_buffers.attach(*m_ready), 0, 0);
  for (raster::PixelRect const& area : m_damage.take_unshown())
    wl_surface_damage_buffer(surface, area.x, area.y, area.w, area.h);
  m_ready.reset();
  m_source = {};
  static wl_callback_listener const listener { .done = frame_done };
  m_frame.reset(wl_surface_frame(surface));
  wl_callback_add_listener(m_frame.get(), &listener, this);
  wl_surface_commit(surface);
}

void WaylandWindow::surface_configure(void* data, xdg_surface* surface, std::uint32_t serial)
{
  auto& self = *static_cast<WaylandWindow*>(data);
  xdg_surface_ack_configure(surface, serial);
  bool const first = !self.m_configured;
  self.m_configured = true;
  if (self.m_toplevel) {
    self.m_activated = self.m_asked_activated;
    self.m_events.configured(self, self.m_asked_width, self.m_asked_height, self.m_activated);
  }
  // The first configure lets the window show what it was given; a later
  // one asks for a commit of the acknowledged state with the pixels.
  if (first)
    self.m_damage.changed({ 0, 0, self.m_shown.rect.width(), self.m_shown.rect.height() });
  if (!first && !self.m_damage.unshown() && !self.m_frame)
    wl_surface_commit(self.m_surface.get());
  self.send();
}

void WaylandWindow::toplevel_configure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array* states)
{
  auto& self = *static_cast<WaylandWindow*>(data);
  self.m_asked_width = self.m_scale.pixels(w);
  self.m_asked_height = self.m_scale.pixels(h);
  self.m_asked_activated = false;
  auto const* state = static_cast<std::uint32_t const*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
    if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
      self.m_asked_activated = true;
}

void WaylandWindow::toplevel_close(void* data, xdg_toplevel*)
{
  auto& self = *static_cast<WaylandWindow*>(data);
  self.m_events.close_asked(self);
}

void WaylandWindow::popup_configure(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
}

void WaylandWindow::popup_done(void* data, xdg_popup*)
{
  auto& self = *static_cast<WaylandWindow*>(data);
  self.m_events.popup_dismissed(self);
}

void WaylandWindow::frame_done(void* data, wl_callback*, std::uint32_t)
{
  auto& self = *static_cast<WaylandWindow*>(data);
  self.m_frame.reset();
  self.send();
}

void WaylandWindow::buffer_back(void* data)
{
  static_cast<WaylandWindow*>(data)->send();
}

}
