// SPDX-License-Identifier: MIT
#include "platform/display/x11/keyboard_holder.h"

#include <X11/X.h>

#include <utility>

namespace tav::display::x11 {

// Filters focus events by mode and detail, and folds the arrivals and departures of one batch into
// a single verdict of loss.
bool moves_keyboard(int mode, int detail)
{
  return mode != NotifyGrab && mode != NotifyUngrab && detail != NotifyPointer && detail != NotifyInferior;
}

void KeyboardHolder::came(unsigned long window)
{
  m_holder = window;
  m_left = false;
}

void KeyboardHolder::left(unsigned long window, bool to_ours)
{
  if (m_holder == window)
    m_holder = 0;
  if (!to_ours)
    m_left = true;
}

void KeyboardHolder::forget(unsigned long window)
{
  if (m_holder == window)
    m_holder = 0;
}

bool KeyboardHolder::lost_in_batch()
{
  // The mark is cleared even when one of our windows has the keyboard, so an old departure never
  // counts in a later batch.
  return std::exchange(m_left, false) && m_holder == 0;
}

}
