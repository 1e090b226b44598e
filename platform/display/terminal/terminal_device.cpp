// SPDX-License-Identifier: MIT
// The terminal program's screen device: the cell device on the terminal
// presenter. A program links exactly one screen device.
#include "platform/display/cell/cell_device.h"
#include "platform/display/device_registry.h"
#include "platform/display/terminal/terminal_presenter.h"

namespace tav::display {

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  auto presenter = terminal::open_terminal_presenter(error);
  if (!presenter)
    return nullptr;
  return std::make_unique<cell::CellDevice>(std::move(presenter));
}

}
