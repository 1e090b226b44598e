// SPDX-License-Identifier: MIT
#include "platform/display/wayland/key_repeat.h"

#include <algorithm>

namespace tav::display::wayland {

void KeyRepeat::set(std::int32_t rate, std::int32_t delay)
{
  m_rate = std::min(rate, std::int32_t { 1000 });
  m_delay = std::max(delay, std::int32_t { 0 });
  if (m_rate <= 0)
    stop();
}

void KeyRepeat::press(std::uint32_t key, Millis now)
{
  if (m_rate <= 0)
    return;
  m_key = key;
  m_pressed = now;
  m_sent = 0;
}

void KeyRepeat::release(std::uint32_t key)
{
  if (m_key == key)
    stop();
}

void KeyRepeat::stop()
{
  m_key.reset();
}

// Each repeat's time is counted from the press, so that a rate whose
// period is not a whole number of milliseconds (33 a second) keeps its
// rate rather than drifting by the rounding at every repeat.
Millis KeyRepeat::deadline(std::int64_t repeat) const
{
  return m_pressed + m_delay + repeat * 1000 / m_rate;
}

std::optional<Millis> KeyRepeat::next() const
{
  if (!m_key)
    return std::nullopt;
  return deadline(m_sent);
}

std::optional<std::uint32_t> KeyRepeat::due(Millis now)
{
  if (!m_key || now < deadline(m_sent))
    return std::nullopt;
  // The first repeat not yet due: every one up to now is this one.
  std::int64_t const past = now - m_pressed - m_delay;
  m_sent = std::max(m_sent + 1, past * m_rate / 1000 + 1);
  while (deadline(m_sent) <= now)
    ++m_sent;
  return m_key;
}

}
