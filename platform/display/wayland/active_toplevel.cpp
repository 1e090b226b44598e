// SPDX-License-Identifier: MIT
#include "platform/display/wayland/active_toplevel.h"

namespace tav::display::wayland {

void ActiveToplevel::configured(DesktopWindowId window, bool activated)
{
  // Only the active window's own deactivation clears it: B activated, then A deactivated, leaves B
  // active in either order.
  if (activated)
    m_active = window;
  else if (m_active == window)
    m_active = 0;
}

std::optional<FocusEvent> ActiveToplevel::change()
{
  if (m_active == m_told)
    return std::nullopt;
  m_told = m_active;
  return FocusEvent { m_active != 0, m_active };
}

}
