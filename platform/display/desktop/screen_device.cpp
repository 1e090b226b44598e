// SPDX-License-Identifier: MIT
// The window program's screen device: the pixel device on the user's
// desktop, drawing with the installed faces, on the window system that
// the environment picks (desktop_choice.h). A program links exactly one
// screen device.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/display/codepage/shown_bytes.h"
#include "platform/display/desktop/desktop_choice.h"
#include "platform/display/device_registry.h"
#include "platform/display/faces/faces.h"
#include "platform/display/raster/display_gone.h"
#include "platform/display/raster/pixel_device.h"
#include "platform/display/wayland/wayland_desktop.h"
#include "platform/display/x11/x_desktop.h"

namespace tav::display {

namespace {

std::string_view variable(char const* name)
{
  char const* v = std::getenv(name);
  return v ? std::string_view { v } : std::string_view {};
}

// A compositor's socket named (WAYLAND_DISPLAY, or one handed over as
// WAYLAND_SOCKET), or the default one there, as Wayland's client library
// looks for it.
bool wayland_named()
{
  if (!variable("WAYLAND_DISPLAY").empty() || !variable("WAYLAND_SOCKET").empty())
    return true;
  std::string_view const runtime = variable("XDG_RUNTIME_DIR");
  return !runtime.empty() && ::access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
}

std::unique_ptr<raster::PixelPresenter> open_wayland(std::string& error, bool& answered)
{
  auto desktop = wayland::WaylandDesktop::open(error, answered);
  if (!desktop && !answered) {
    std::string_view const name = variable("WAYLAND_DISPLAY");
    error = "no Wayland compositor answers at \"" + codepage::shown_escaped(name.empty() ? "wayland-0" : name) + "\"";
  }
  return desktop;
}

}

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  raster::end_in_one_line_when_memory_runs_out();
  desktop::DesktopPlan const plan
      = desktop::plan_desktop({ variable(desktop::k_backend_variable), wayland_named(), variable("DISPLAY") });
  if (plan.order.empty()) {
    error = plan.error;
    return nullptr;
  }
  std::unique_ptr<raster::PixelPresenter> presenter;
  for (desktop::WindowSystem system : plan.order) {
    if (system == desktop::WindowSystem::Wayland) {
      bool answered = false;
      presenter = open_wayland(error, answered);
      // A compositor that answers is the desktop, whatever it lacks.
      if (presenter || answered)
        break;
    } else {
      presenter = x11::XDesktop::open(error);
      break;
    }
  }
  if (!presenter)
    return nullptr;
  return raster::PixelDevice::open(std::move(presenter), std::make_unique<faces::InstalledFaces>(), error);
}

}
