// SPDX-License-Identifier: MIT
// The seat's pointer and keyboard as the desktop's input events. The
// pointer's points come relative to the surface they are on, and are told
// in desktop units with the surface's desktop window (pointer_point.h);
// presses and moves while a button is held, as X delivers them to the
// program, and the wheel's steps (axis_discrete, or every ten units of a
// smooth axis). The keyboard's events go to the keyboard's reading
// (wayland_keyboard.h), which repeats held keys by the program's clock.
// The serial of the latest press or key is kept: a popup's grab and a
// move or size by the compositor must name the input that asked for them.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/input_event.h"
#include "platform/display/wayland/surface_scale.h"
#include "platform/display/wayland/wayland_keyboard.h"

namespace tav::display::wayland {

class WaylandWindow;

class SeatInput {
  public:
  // Finds the window of a surface (null for none of them); events are
  // appended to out, which outlives the seat.
  SeatInput(std::function<WaylandWindow*(wl_surface*)> window_of, std::vector<TimedEvent>& out, SurfaceScale scale);
  ~SeatInput();
  SeatInput(SeatInput const&) = delete;
  SeatInput& operator=(SeatInput const&) = delete;

  void listen_to_pointer(wl_pointer* pointer);
  void listen_to_keyboard(wl_keyboard* keyboard);
  // The keyboard or the pointer goes: nothing of it is held any more.
  void pointer_gone();
  void keyboard_gone();
  // A window goes: the pointer is over none of them until it enters one.
  void forget(WaylandWindow const& window);

  // The latest press of a button or a key, 0 before any.
  std::uint32_t input_serial() const { return m_input_serial; }
  // The latest press of a button, 0 before any.
  std::uint32_t press_serial() const { return m_press_serial; }

  // When the held key repeats next, and the repeat once it is due.
  std::optional<Millis> next_repeat() const { return m_keys.next_repeat(); }
  void repeat_due(Millis now) { m_keys.repeat_due(now, m_out); }

  // The cursor is set on each entry of the pointer (wl_pointer.set_cursor
  // with the entry's serial): this is called then, if given.
  std::function<void(wl_pointer*, std::uint32_t serial)> on_enter;

  private:
  static void enter(
      void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void leave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void motion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
      std::uint32_t state);
  static void axis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
  static void frame(void* data, wl_pointer* pointer);
  static void axis_source(void* data, wl_pointer* pointer, std::uint32_t source);
  static void axis_stop(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis);
  static void axis_discrete(void* data, wl_pointer* pointer, std::uint32_t axis, std::int32_t discrete);

  static void keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);
  static void key_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface, wl_array* keys);
  static void key_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time, std::uint32_t key,
      std::uint32_t state);
  static void modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed,
      std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  static void repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);

  Point here() const;
  void wheel(int steps);

  std::function<WaylandWindow*(wl_surface*)> m_window_of;
  std::vector<TimedEvent>& m_out;
  SurfaceScale m_scale; // the pointer's points are in surface units
  Keyboard m_keys;
  WaylandWindow* m_over { nullptr }; // the window the pointer is on
  double m_x { 0 }; // surface-local
  double m_y { 0 };
  unsigned m_held { 0 }; // buttons held, a bit each
  bool m_moved { false }; // a move to tell at the frame's end
  int m_discrete { 0 }; // wheel steps of the frame
  double m_smooth { 0 }; // a smooth axis's units, toward the next step
  bool m_discrete_seen { false };
  std::uint32_t m_input_serial { 0 };
  std::uint32_t m_press_serial { 0 };
};

}
