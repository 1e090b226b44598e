// The window program's screen device: the pixel device in a desktop window,
// drawing with the installed faces.
// A program links exactly one screen device.
#include "platform/display/device_registry.h"
#include "platform/display/faces/faces.h"
#include "platform/display/raster/pixel_device.h"
#include "platform/display/sdl/sdl_window.h"

namespace tav::display {

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  auto window = sdl::SdlWindow::open(error);
  if (!window)
    return nullptr;
  return raster::PixelDevice::open(std::move(window), std::make_unique<faces::InstalledFaces>(), error);
}

}
