// SPDX-License-Identifier: MIT
#include "platform/display/desktop/desktop_choice.h"

#include "platform/display/codepage/shown_bytes.h"

namespace tav::display::desktop {

// Turns the environment's signs into an ordered list of window systems to try, or an error when
// the list is empty. A named backend stands alone, with no fallback; otherwise Wayland goes before
// X11.
DesktopPlan plan_desktop(DesktopSigns const& signs)
{
  DesktopPlan plan;
  if (signs.backend == "wayland") {
    plan.order = { WindowSystem::Wayland };
    return plan;
  }
  if (signs.backend == "x11") {
    plan.order = { WindowSystem::X11 };
    return plan;
  }
  // The match is exact, so "X11" in capitals ends here too. The value is escaped because the
  // message may reach a terminal.
  if (!signs.backend.empty()) {
    plan.error = std::string(k_backend_variable) + " must be wayland or x11, not \""
        + codepage::shown_escaped(signs.backend) + "\"";
    return plan;
  }
  if (signs.wayland_named)
    plan.order.push_back(WindowSystem::Wayland);
  if (!signs.x_display.empty())
    plan.order.push_back(WindowSystem::X11);
  if (plan.order.empty())
    plan.error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return plan;
}

}
