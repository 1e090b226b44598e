// SPDX-License-Identifier: MIT
// The window program's screen device: the pixel device on the user's
// desktop, drawing with the installed faces.
// A program links exactly one screen device.
#include "platform/display/device_registry.h"
#include "platform/display/faces/faces.h"
#include "platform/display/raster/pixel_device.h"
#include "platform/display/x11/x_desktop.h"

namespace tav::display {

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  auto desktop = x11::XDesktop::open(error);
  if (!desktop)
    return nullptr;
  return raster::PixelDevice::open(std::move(desktop), std::make_unique<faces::InstalledFaces>(), error);
}

}
