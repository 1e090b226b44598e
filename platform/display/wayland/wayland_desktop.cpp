// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_desktop.h"

#include <algorithm>
#include <utility>

#include "platform/display/program_identity.h"
#include "platform/display/raster/drawing_dpi.h"
#include "platform/display/wayland/clock.h"
#include "platform/display/wayland/pointer_point.h"

namespace tav::display::wayland {

namespace {

// Where no output says its size, the size of the program's first look.
constexpr Size k_first_look { 1024, 768 };

}

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(std::string& error, bool& answered)
{
  std::unique_ptr<WaylandDisplay> display = WaylandDisplay::open(error, answered);
  if (!display)
    return nullptr;
  return std::make_unique<WaylandDesktop>(PassKey<WaylandDesktop> {}, std::move(display));
}

WaylandDesktop::WaylandDesktop(PassKey<WaylandDesktop>, std::unique_ptr<WaylandDisplay> display)
    : m_wl(std::move(display))
    , m_scale(m_wl->output_scale())
    , m_cursor(m_wl->compositor(), m_wl->shm(), m_scale.factor())
    , m_seat([this](wl_surface* surface) { return window_of(surface); }, m_events, m_scale)
{
  // Before the main window is configured, the desktop is the output.
  Size const output = m_wl->output_size();
  m_size = output.width > 0 && output.height > 0
      ? output
      : Size { k_first_look.width * m_scale.factor(), k_first_look.height * m_scale.factor() };
  m_dpi = raster::drawing_dpi(96 * m_scale.factor(), m_size.width, m_size.height);
  m_seat.on_enter = [this](wl_pointer* pointer, std::uint32_t serial) { m_cursor.enter(pointer, serial); };
  m_wl->on_seat_changed = [this](WaylandDisplay::SeatChange change) { listen_to_seat(change); };
  // The windows keep the scale they started at (surface_scale.h); the
  // arrow, a surface of its own, follows the outputs' scale as it changes,
  // read again for it at the pointer's next enter.
  m_wl->on_outputs_changed = [this] { m_cursor.set_scale(m_wl->output_scale()); };
  if (m_wl->pointer())
    listen_to_seat(WaylandDisplay::SeatChange::PointerCame);
  if (m_wl->keyboard())
    listen_to_seat(WaylandDisplay::SeatChange::KeyboardCame);
}

WaylandDesktop::~WaylandDesktop()
{
  m_wl->on_seat_changed = nullptr;
  m_wl->on_outputs_changed = nullptr;
  // Popups go before the windows they belong to: top first.
  while (!m_windows.empty())
    m_windows.pop_back();
  wl_display_flush(m_wl->display());
}

void WaylandDesktop::listen_to_seat(WaylandDisplay::SeatChange change)
{
  switch (change) {
  case WaylandDisplay::SeatChange::PointerCame:
    m_seat.listen_to_pointer(m_wl->pointer());
    return;
  case WaylandDisplay::SeatChange::KeyboardCame:
    m_seat.listen_to_keyboard(m_wl->keyboard());
    return;
  case WaylandDisplay::SeatChange::PointerGoing:
    m_seat.pointer_gone();
    return;
  case WaylandDisplay::SeatChange::KeyboardGoing:
    m_seat.keyboard_gone();
    return;
  }
}

WaylandWindow* WaylandDesktop::window_of(wl_surface* surface)
{
  for (auto& window : m_windows)
    if (window->surface() == surface)
      return window.get();
  return nullptr;
}

WaylandWindow* WaylandDesktop::window_by_id(DesktopWindowId id)
{
  for (auto& window : m_windows)
    if (window->id() == id)
      return window.get();
  return nullptr;
}

WaylandWindow* WaylandDesktop::main_window()
{
  for (auto& window : m_windows)
    if (window->shown().kind == DesktopWindowKind::Main)
      return window.get();
  return nullptr;
}

std::string_view WaylandDesktop::untitled() const
{
  return m_title.empty() ? application_name() : std::string_view { m_title };
}

void WaylandDesktop::arrange(std::vector<DesktopWindow> const& windows)
{
  auto const wanted = [&windows](DesktopWindowId id) -> DesktopWindow const* {
    auto const it = std::find_if(windows.begin(), windows.end(), [id](DesktopWindow const& w) { return w.id == id; });
    return it == windows.end() ? nullptr : &*it;
  };
  // The windows that go, and popups placed anew (made again below), go top
  // first: xdg-shell lets only the topmost popup go.
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    DesktopWindow const* w = wanted((*it)->id());
    if (!w || (*it)->needs_remaking(*w)) {
      m_seat.forget(**it);
      it->reset();
    }
  }
  std::erase(m_windows, nullptr);
  for (auto& window : m_windows)
    window->update(*wanted(window->id()), untitled());
  // New windows in the window system's order, so that an owner is there
  // before what it owns.
  std::vector<WaylandWindow*> made;
  for (DesktopWindow const& w : windows) {
    if (window_by_id(w.id))
      continue;
    WaylandWindow* parent = window_by_id(w.owner);
    if (!parent && w.kind == DesktopWindowKind::Menu)
      parent = main_window();
    m_windows.push_back(
        std::make_unique<WaylandWindow>(*m_wl, *this, m_scale, w, untitled(), parent, m_seat.input_serial()));
    made.push_back(m_windows.back().get());
  }
  // The window system's order, which the compositor keeps as it likes.
  std::stable_sort(m_windows.begin(), m_windows.end(), [&windows](auto const& a, auto const& b) {
    auto const at = [&windows](DesktopWindowId id) {
      return std::find_if(windows.begin(), windows.end(), [id](DesktopWindow const& w) { return w.id == id; })
          - windows.begin();
    };
    return at(a->id()) < at(b->id());
  });
  wl_display_flush(m_wl->display());
  // The new surfaces' first configures are on their way: their memory is
  // had meanwhile.
  for (WaylandWindow* window : made)
    window->prepare();
}

void WaylandDesktop::show_window(DesktopWindowId id, PixelBuffer const& pixels, std::vector<PixelRect> const& areas)
{
  if (WaylandWindow* window = window_by_id(id))
    window->show({ &pixels, 0, 0 }, areas);
  wl_display_flush(m_wl->display());
}

bool WaylandDesktop::begin_move(DesktopWindowId id, std::uint8_t edges)
{
  WaylandWindow* window = window_by_id(id);
  std::optional<std::uint32_t> const edge = resize_edge(edges);
  if (!window || !window->toplevel() || !edge || !m_wl->seat() || !m_seat.press_serial())
    return false;
  // The compositor moves or sizes the window from the press that started
  // the drag; it says where it put it no more than it ever does, and a
  // new size comes as a configure.
  if (*edge == 0)
    xdg_toplevel_move(window->toplevel(), m_wl->seat(), m_seat.press_serial());
  else
    xdg_toplevel_resize(window->toplevel(), m_wl->seat(), m_seat.press_serial(), *edge);
  wl_display_flush(m_wl->display());
  return true;
}

void WaylandDesktop::configured(WaylandWindow& window, int width, int height, bool activated)
{
  if (window.shown().kind == DesktopWindowKind::Main && width > 0 && height > 0
      && (width != m_size.width || height != m_size.height))
    m_new_size = Size { width, height };
  // A restored main window given a size of the compositor's (a tile, or
  // an interactive resize) takes it: the main window is the desktop,
  // from its lower-left corner, and is drawn the size it is shown.
  DesktopWindow const& main = window.shown();
  if (main.kind == DesktopWindowKind::Main && width > 0 && height > 0 && !main.maximized && !main.minimized
      && (width != main.rect.width() || height != main.rect.height()))
    m_events.push_back({ PlacedEvent { main.id, Rect { 0, 0, width, height }, false, false }, now() });
  m_active.configured(window.id(), activated);
  // Wayland tells no one that a minimised window is back (xdg-shell has no
  // such state): given the keyboard again, from the task bar or a
  // switcher, it shows again, and the window system is told so.
  DesktopWindow const& shown = window.shown();
  if (activated && shown.minimized)
    m_events.push_back({ PlacedEvent { shown.id, shown.rect, false, shown.maximized }, now() });
}

void WaylandDesktop::close_asked(WaylandWindow& window)
{
  m_events.push_back({ CloseEvent { window.id() }, now() });
}

void WaylandDesktop::popup_dismissed(WaylandWindow& window)
{
  // The compositor took the menu down (a press outside the program, or
  // another window given the keyboard): as a press outside the menu on X,
  // which the menu, holding the pointer, takes as the end of it.
  Rect const& r = window.shown().rect;
  Point const outside { r.left - 1, r.top };
  m_events.push_back({ PointerEvent { MouseAction::Press, 1, outside, window.id() }, now() });
  m_events.push_back({ PointerEvent { MouseAction::Release, 1, outside, window.id() }, now() });
}

}
