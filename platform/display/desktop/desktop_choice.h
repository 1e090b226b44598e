// SPDX-License-Identifier: MIT
// Which window system the window program shows its windows on, decided
// once at start from the environment, as desktop toolkits decide it:
// TAVRINE_BACKEND=wayland or x11 names one; otherwise a Wayland compositor
// where one is named (WAYLAND_DISPLAY, WAYLAND_SOCKET, or the default
// wayland-0 in XDG_RUNTIME_DIR) and answers, else the X server of DISPLAY.
// The decision is pure; screen_device.cpp reads the environment and tries
// the presenters in the order it gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::display::desktop {

enum class WindowSystem { Wayland, X11 };

// What the environment says, each empty where it says nothing.
struct DesktopSigns {
  std::string_view backend; // TAVRINE_BACKEND
  bool wayland_named { false }; // a compositor's socket is named or there
  std::string_view x_display; // DISPLAY
};

struct DesktopPlan {
  // The window systems to try, in order: the next is tried only where the
  // one before found no compositor or server there at all.
  std::vector<WindowSystem> order;
  // Why there is none to try, when order is empty.
  std::string error;
};

DesktopPlan plan_desktop(DesktopSigns const& signs);

// The environment variable that names the window system.
inline constexpr char const* k_backend_variable = "TAVRINE_BACKEND";

}
