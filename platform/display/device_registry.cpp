// SPDX-License-Identifier: MIT
#include "platform/display/device_registry.h"

namespace tav::display {

// A given device passes straight through with error untouched; null opens the screen.
std::unique_ptr<Device> pick_device(std::unique_ptr<Device> given, std::string& error)
{
  return given ? std::move(given) : open_screen_device(error);
}

}
