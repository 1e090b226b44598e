// The window program's screen device: the pixel device in a desktop window.
// A program links exactly one screen device.
#include "platform/display/backend.h"
#include "platform/display/sdl/pixel_device.h"
#include "platform/display/sdl/sdl_window.h"

namespace tav::display {

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  auto window = sdl::SdlWindow::open(error);
  if (!window)
    return nullptr;
  return sdl::PixelDevice::open(std::move(window), error);
}

}
