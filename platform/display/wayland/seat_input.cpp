// SPDX-License-Identifier: MIT
#include "platform/display/wayland/seat_input.h"

#include <cmath>

#include "platform/display/raster/desktop_keys.h"
#include "platform/display/wayland/clock.h"
#include "platform/display/wayland/pointer_point.h"
#include "platform/display/wayland/wayland_window.h"

namespace tav::display::wayland {

namespace {

// A smooth axis (a touchpad's two fingers) turns the wheel one step per
// this many units, about what one notch of a wheel sends.
constexpr double k_units_a_step = 10.0;

}

SeatInput::SeatInput(
    std::function<WaylandWindow*(wl_surface*)> window_of, std::vector<TimedEvent>& out, SurfaceScale scale)
    : m_window_of(std::move(window_of))
    , m_out(out)
    , m_scale(scale)
{
}

SeatInput::~SeatInput() = default;

void SeatInput::listen_to_pointer(wl_pointer* pointer)
{
  // The listener is static because libwayland keeps its address rather than a copy. It aborts when
  // an event arrives whose handler is null, so the null axis_value120 holds only while the seat is
  // bound below version 8, where that event begins.
  static wl_pointer_listener const listener { .enter = enter,
    .leave = leave,
    .motion = motion,
    .button = button,
    .axis = axis,
    .frame = frame,
    .axis_source = axis_source,
    .axis_stop = axis_stop,
    .axis_discrete = axis_discrete,
    .axis_value120 = nullptr };
  // The handlers get this object back as their data, so it must stay at its address for as long as
  // the pointer can send events.
  wl_pointer_add_listener(pointer, &listener, this);
}

void SeatInput::listen_to_keyboard(wl_keyboard* keyboard)
{
  static wl_keyboard_listener const listener { .keymap = keymap,
    .enter = key_enter,
    .leave = key_leave,
    .key = key,
    .modifiers = modifiers,
    .repeat_info = repeat_info };
  wl_keyboard_add_listener(keyboard, &listener, this);
}

void SeatInput::pointer_gone()
{
  m_over = nullptr;
  // Releases of these buttons can no longer arrive, and a bit left set would let later plain
  // motion through as a drag. The serials are kept.
  m_held = 0;
  m_moved = false;
}

void SeatInput::keyboard_gone()
{
  m_keys.leave();
}

// m_over is a bare pointer, so this must be called before the window is destroyed; later events
// would otherwise follow it.
void SeatInput::forget(WaylandWindow const& window)
{
  if (m_over == &window)
    pointer_gone();
}

// Surface units are scaled to pixels, then turned into a desktop point. With the window's left at
// 100 and top at 500, the pixel (10.7, 20.2) gives x = 100 + 10 and y = 500 - 1 - 20, so (110,
// 479).
Point SeatInput::here() const
{
  return m_over ? desktop_point(m_over->shown().rect, m_scale.pixels(m_x), m_scale.pixels(m_y)) : Point {};
}

void SeatInput::enter(
    void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
  auto& self = *static_cast<SeatInput*>(data);
  // The surface can be null when the program has already destroyed it while the event was on its
  // way.
  self.m_over = surface ? self.m_window_of(surface) : nullptr;
  self.m_x = wl_fixed_to_double(x);
  self.m_y = wl_fixed_to_double(y);
  // This is called even when no window was found for the surface, because the cursor is undefined
  // after an entry until it is set.
  if (self.on_enter)
    self.on_enter(pointer, serial);
}

void SeatInput::leave(void* data, wl_pointer*, std::uint32_t, wl_surface*)
{
  auto& self = *static_cast<SeatInput*>(data);
  self.m_over = nullptr;
  self.m_moved = false;
}

void SeatInput::motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
  auto& self = *static_cast<SeatInput*>(data);
  self.m_x = wl_fixed_to_double(x);
  self.m_y = wl_fixed_to_double(y);
  // As X delivers them to the program: moves only while a button is held
  // (dragging a thumb, a frame, a menu's selection), the last of a frame.
  if (self.m_held)
    self.m_moved = true;
}

void SeatInput::button(
    void* data, wl_pointer*, std::uint32_t serial, std::uint32_t, std::uint32_t code, std::uint32_t state)
{
  auto& self = *static_cast<SeatInput*>(data);
  unsigned const which = desktop_button(code);
  bool const press = state == WL_POINTER_BUTTON_STATE_PRESSED;
  // The serials are taken before the early return, so a press of an unmapped button, or one over
  // no known window, still counts as the latest input. Releases leave them alone.
  if (press) {
    self.m_press_serial = serial;
    self.m_input_serial = serial;
  }
  if (which == 0 || !self.m_over)
    return;
  // The bit is the desktop's button number: the left button, 1, sets 0b10, and bit 0 stays unused.
  if (press)
    self.m_held |= 1U << which;
  else
    self.m_held &= ~(1U << which);
  // A move that came before the button in the frame goes first.
  if (self.m_moved) {
    // Clearing the flag keeps frame() from telling the same move a second time.
    self.m_moved = false;
    self.m_out.push_back({ PointerEvent { MouseAction::Move, 0, self.here(), self.m_over->id() }, now() });
  }
  // translate_button is not given a window, so the pointer events it appended, those from this
  // index on, get the window's id afterwards.
  std::size_t const before = self.m_out.size();
  raster::translate_button(which, press, self.here(), now(), self.m_out);
  for (std::size_t i = before; i < self.m_out.size(); ++i)
    if (auto* p = std::get_if<PointerEvent>(&self.m_out[i].event))
      p->window = self.m_over->id();
}

void SeatInput::axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t which, wl_fixed_t value)
{
  auto& self = *static_cast<SeatInput*>(data);
  // Once notches were counted in this frame, its smooth value describes the same turn and would
  // scroll twice.
  if (which != WL_POINTER_AXIS_VERTICAL_SCROLL || self.m_discrete_seen)
    return;
  self.m_smooth += wl_fixed_to_double(value);
}

void SeatInput::axis_discrete(void* data, wl_pointer*, std::uint32_t which, std::int32_t discrete)
{
  auto& self = *static_cast<SeatInput*>(data);
  if (which != WL_POINTER_AXIS_VERTICAL_SCROLL)
    return;
  // The wheel's notches, which come before the axis's value in the frame.
  self.m_discrete_seen = true;
  self.m_discrete += discrete;
}

// Nothing depends on the source, but the handler must exist, since libwayland does not accept a
// null one for an event it delivers.
void SeatInput::axis_source(void*, wl_pointer*, std::uint32_t)
{
}

void SeatInput::axis_stop(void* data, wl_pointer*, std::uint32_t, std::uint32_t which)
{
  // The fraction of a step left over is dropped, so the next gesture starts from zero.
  if (which == WL_POINTER_AXIS_VERTICAL_SCROLL)
    static_cast<SeatInput*>(data)->m_smooth = 0;
}

void SeatInput::frame(void* data, wl_pointer*)
{
  auto& self = *static_cast<SeatInput*>(data);
  if (self.m_moved && self.m_over)
    self.m_out.push_back({ PointerEvent { MouseAction::Move, 0, self.here(), self.m_over->id() }, now() });
  self.m_moved = false;
  int steps = self.m_discrete;
  if (!self.m_discrete_seen) {
    // Truncating toward zero treats both directions alike, and the remainder waits for later
    // frames: 27 units give 2 steps and keep 7, while -27 give -2 and keep -7.
    steps = static_cast<int>(std::trunc(self.m_smooth / k_units_a_step));
    self.m_smooth -= steps * k_units_a_step;
  }
  self.m_discrete = 0;
  self.m_discrete_seen = false;
  self.wheel(steps);
}

void SeatInput::wheel(int steps)
{
  if (!m_over || steps == 0)
    return;
  // Positive is toward the user: the view moves down.
  MouseAction const action = steps > 0 ? MouseAction::WheelDown : MouseAction::WheelUp;
  // One frame yields at most 16 wheel events; steps beyond that are dropped, not carried over.
  for (int i = 0; i < std::min(std::abs(steps), 16); ++i)
    m_out.push_back({ PointerEvent { action, 0, here(), m_over->id() }, now() });
}

void SeatInput::keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size)
{
  static_cast<SeatInput*>(data)->m_keys.keymap(format, fd, size);
}

// Keys already down when the focus arrives make no events here.
void SeatInput::key_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*)
{
}

void SeatInput::key_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*)
{
  static_cast<SeatInput*>(data)->m_keys.leave();
}

void SeatInput::key(
    void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t code, std::uint32_t state)
{
  auto& self = *static_cast<SeatInput*>(data);
  bool const pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (pressed)
    self.m_input_serial = serial;
  // The event's own time has no defined base in the protocol, so the key is stamped with now().
  // Only the input serial follows a key; press_serial() stays with the buttons.
  self.m_keys.key(now(), code, pressed ? KeyMotion::Pressed : KeyMotion::Released, self.m_out);
}

void SeatInput::modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
    std::uint32_t locked, std::uint32_t group)
{
  static_cast<SeatInput*>(data)->m_keys.modifiers(depressed, latched, locked, group);
}

void SeatInput::repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
  static_cast<SeatInput*>(data)->m_keys.repeat_info(rate, delay);
}

}
