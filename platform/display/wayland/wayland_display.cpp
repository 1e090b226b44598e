// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_display.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace tav::display::wayland {

namespace {

// The versions the program speaks: each listener below has every event up
// to its version, and no newer one is bound.
constexpr std::uint32_t k_compositor_version = 4; // wl_surface.damage_buffer
constexpr std::uint32_t k_wm_base_version = 2;
constexpr std::uint32_t k_seat_version = 5; // wl_pointer.axis_discrete and frame
constexpr std::uint32_t k_output_version = 2; // wl_output.scale and done

// Wayland's client library writes its own lines on standard error (no
// XDG_RUNTIME_DIR, a protocol error); the program says what went wrong on
// one line of its own instead.
void keep_quiet(char const*, va_list)
{
}

// A global may be bound at no version above the one offered, and none above ours may be asked for,
// or events would come that the listeners have no handler for. So a seat offered at 9 is bound at
// 5, and a wm_base offered at 1 stays at 1.
template <typename T>
T* bind(
    wl_registry* registry, std::uint32_t name, wl_interface const& interface, std::uint32_t offered, std::uint32_t ours)
{
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, ours)));
}

}

// Errors before the connection leave `answered` false; from then on it stays true, even where null
// is returned.
std::unique_ptr<WaylandDisplay> WaylandDisplay::open(std::string& error, bool& answered)
{
  answered = false;
  // Set before connecting, so that a failed connect is quiet too.
  wl_log_set_handler_client(keep_quiet);
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    error = "no Wayland compositor answers";
    return nullptr;
  }
  answered = true;
  // From here the object owns the connection: each early return below disconnects through its
  // destructor.
  auto connection = std::make_unique<WaylandDisplay>(PassKey<WaylandDisplay> {}, display);
  // The registry's globals, then what binding them brought (the seat's
  // capabilities, the outputs' modes).
  if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
    error = "the Wayland compositor broke the connection at once";
    return nullptr;
  }
  if (!connection->m_wm_base || !connection->m_shm || !connection->m_compositor) {
    error = !connection->m_wm_base ? "the Wayland compositor offers no windows of the desktop's shell (xdg_wm_base)"
                                   : "the Wayland compositor offers no shared-memory pixels (wl_shm)";
    return nullptr;
  }
  return connection;
}

// The registry's events are served in open()'s first round trip, so the listener must be added
// before it. The library keeps the listener's address, hence static, and `this`, so the object
// must stay where it was made.
WaylandDisplay::WaylandDisplay(PassKey<WaylandDisplay>, wl_display* display)
    : m_display(display)
    , m_registry(wl_display_get_registry(display))
{
  static wl_registry_listener const listener { .global = global, .global_remove = global_remove };
  wl_registry_add_listener(m_registry.get(), &listener, this);
}

WaylandDisplay::~WaylandDisplay()
{
  // Each proxy must go while the connection is still there. Left to the members' own destruction,
  // they would go after the disconnect below. The keyboard and pointer go before the seat they
  // came from.
  m_keyboard.reset();
  m_pointer.reset();
  m_seat.reset();
  m_outputs.clear();
  m_decorations.reset();
  m_wm_base.reset();
  m_shm.reset();
  m_compositor.reset();
  m_registry.reset();
  wl_display_disconnect(m_display);
}

Size WaylandDisplay::output_size() const
{
  // The first output announced that has a current mode, in pixels. One that has reported none, or
  // a size clamped to 0, is passed over; with none left the size is empty and the caller chooses
  // its own.
  for (auto const& output : m_outputs)
    if (output->report.width > 0 && output->report.height > 0)
      return { output->report.width, output->report.height };
  return {};
}

int WaylandDisplay::output_scale() const
{
  // With outputs at 1 and 2 this is 2; with no output it is 1.
  int scale = 1;
  for (auto const& output : m_outputs)
    scale = std::max(scale, output->report.scale);
  return scale;
}

void WaylandDisplay::global(
    void* data, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t version)
{
  auto& self = *static_cast<WaylandDisplay*>(data);
  auto const is = [interface](wl_interface const& i) { return std::strcmp(interface, i.name) == 0; };
  // An older compositor global is left unbound, and open() then fails for want of it.
  if (is(wl_compositor_interface) && !self.m_compositor && version >= k_compositor_version) {
    self.m_compositor.reset(bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4));
  } else if (is(wl_shm_interface) && !self.m_shm) {
    self.m_shm.reset(bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (is(xdg_wm_base_interface) && !self.m_wm_base) {
    self.m_wm_base.reset(bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, k_wm_base_version));
    static xdg_wm_base_listener const listener { .ping = ping };
    xdg_wm_base_add_listener(self.m_wm_base.get(), &listener, &self);
  } else if (is(wl_seat_interface) && !self.m_seat && version >= k_seat_version) {
    // The first seat: the desktop's one keyboard and pointer.
    self.m_seat.reset(bind<wl_seat>(registry, name, wl_seat_interface, version, k_seat_version));
    self.m_seat_name = name;
    static wl_seat_listener const listener { .capabilities = seat_capabilities, .name = seat_name };
    wl_seat_add_listener(self.m_seat.get(), &listener, &self);
  } else if (is(wl_output_interface) && version >= 2) {
    // On the heap, since the listener keeps its address while the vector grows and moves its
    // pointers.
    auto output = std::make_unique<Output>();
    output->proxy.reset(bind<wl_output>(registry, name, wl_output_interface, version, k_output_version));
    output->report.name = name;
    output->owner = &self;
    // The last two events came with version 4 of wl_output; bound at 2 at most, it never sends
    // them, so null is never called.
    static wl_output_listener const listener { .geometry = output_geometry,
      .mode = output_mode,
      .done = output_done,
      .scale = output_scale,
      .name = nullptr,
      .description = nullptr };
    wl_output_add_listener(output->proxy.get(), &listener, output.get());
    self.m_outputs.push_back(std::move(output));
  } else if (is(zxdg_decoration_manager_v1_interface) && !self.m_decorations) {
    self.m_decorations.reset(
        bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, version, 1));
  }
}

void WaylandDisplay::global_remove(void* data, wl_registry*, std::uint32_t name)
{
  // An output unplugged goes; the others are the program's for good.
  auto& self = *static_cast<WaylandDisplay*>(data);
  // Erasing the entry destroys its proxy too. Names of other globals match nothing here, and then
  // nobody is told.
  if (std::erase_if(self.m_outputs, [name](auto const& output) { return output->report.name == name; }) > 0)
    self.outputs_changed();
}

// The event carries the seat's whole set each time, not what changed, so it is compared with the
// proxies held. During open() no callback is set yet; WaylandDesktop's constructor asks for the
// pointer and keyboard already there.
void WaylandDisplay::seat_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
  auto& self = *static_cast<WaylandDisplay*>(data);
  bool const pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  bool const keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  auto const tell = [&self](SeatChange change) {
    if (self.on_seat_changed)
      self.on_seat_changed(change);
  };
  // The presenter lets go of what goes before it goes, and listens to
  // what comes once it is there.
  if (!pointer && self.m_pointer) {
    tell(SeatChange::PointerGoing);
    self.m_pointer.reset();
  }
  if (!keyboard && self.m_keyboard) {
    tell(SeatChange::KeyboardGoing);
    self.m_keyboard.reset();
  }
  if (pointer && !self.m_pointer) {
    // Held before it is told: the desktop's handler fetches it through pointer().
    self.m_pointer.reset(wl_seat_get_pointer(seat));
    tell(SeatChange::PointerCame);
  }
  if (keyboard && !self.m_keyboard) {
    self.m_keyboard.reset(wl_seat_get_keyboard(seat));
    tell(SeatChange::KeyboardCame);
  }
}

// The library ends the program on an event whose handler is null, so even an unused one needs a
// function.
void WaylandDisplay::seat_name(void*, wl_seat*, char const*)
{
}

void WaylandDisplay::ping(void*, xdg_wm_base* base, std::uint32_t serial)
{
  // The compositor asks whether the program still answers.
  xdg_wm_base_pong(base, serial);
}

void WaylandDisplay::output_geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
    std::int32_t, char const*, char const*, std::int32_t)
{
}

void WaylandDisplay::output_mode(
    void* data, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t)
{
  // An output may list modes it is not using; only the current one gives its size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT))
    return;
  auto& report = static_cast<Output*>(data)->report;
  report.width = std::clamp(w, 0, 1 << 15);
  report.height = std::clamp(h, 0, 1 << 15);
}

// Mode and scale are stored as they come, but told only here, once the output's batch is complete,
// so that the callback never sees half a change.
void WaylandDisplay::output_done(void* data, wl_output*)
{
  static_cast<Output*>(data)->owner->outputs_changed();
}

void WaylandDisplay::outputs_changed() const
{
  if (on_outputs_changed)
    on_outputs_changed();
}

void WaylandDisplay::output_scale(void* data, wl_output*, std::int32_t factor)
{
  // Kept within what SurfaceScale accepts: a 9 becomes 8 here, where SurfaceScale would take it as
  // 1.
  static_cast<Output*>(data)->report.scale = std::clamp(factor, 1, 8);
}

}
