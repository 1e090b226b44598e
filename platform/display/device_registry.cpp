#include "platform/display/device_registry.h"

namespace tav::display {

namespace {
// Handed over before WinInitialize and taken by it, so it is empty while
// the window system runs and after it ends.
std::unique_ptr<Device>& installed()
{
  static std::unique_ptr<Device> device;
  return device;
}
}

void install_device(std::unique_ptr<Device> device)
{
  installed() = std::move(device);
}

std::unique_ptr<Device> take_installed_device()
{
  return std::move(installed());
}

}
