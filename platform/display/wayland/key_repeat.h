// SPDX-License-Identifier: MIT
// The keyboard's repeat, kept by the program: a Wayland compositor sends a
// key's press and its release and nothing between, with the rate and the
// delay at which the user wants held keys repeated (wl_keyboard's
// repeat_info). This is only the timing; the keyboard (wayland_keyboard.h)
// says which keys repeat and what a repeat means. It reads no clock: the
// caller gives the time, so the presenter's one wait sleeps until
// next() and tests drive it by hand.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/display/input_event.h"

namespace tav::display::wayland {

class KeyRepeat {
  public:
  // Keys repeat `rate` times a second after being held `delay` ms; a rate
  // of 0 or less repeats nothing. Rates above 1000 repeat once a
  // millisecond. The key held now, if any, follows the new figures.
  void set(std::int32_t rate, std::int32_t delay);

  // The key (a wl_keyboard key code) was pressed at `now` and repeats:
  // it is the one repeated from now on, in place of any other.
  void press(std::uint32_t key, Millis now);
  // A release stops the repeat only when it is the repeated key's.
  void release(std::uint32_t key);
  void stop();

  // When the next repeat is due; none while nothing repeats.
  std::optional<Millis> next() const;
  // The key to repeat once, if its time has come by `now`. Repeats the
  // program had no time to take are not made up afterwards: one comes,
  // and the next is due after `now`.
  std::optional<std::uint32_t> due(Millis now);

  private:
  Millis deadline(std::int64_t repeat) const;

  // What compositors use when they say nothing (wl_keyboard before
  // version 4 has no repeat_info).
  std::int32_t m_rate { 25 };
  std::int32_t m_delay { 600 };
  std::optional<std::uint32_t> m_key;
  Millis m_pressed { 0 };
  std::int64_t m_sent { 0 }; // the number of the next repeat, from 0
};

}
