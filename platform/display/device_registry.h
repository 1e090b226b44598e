// SPDX-License-Identifier: MIT
// The one place that picks the device. A test hands one to the start of the
// window system; otherwise the program opens the screen device it was
// linked with: the terminal for tavrine, a desktop window for tavrine-gui.
// Which one that is, is decided by the one device library a program links
// (see platform/CMakeLists.txt), never by a run-time switch.
#pragma once

#include <memory>
#include <string>

#include "platform/display/device.h"

namespace tav::display {

// The device a window system starts on: the one its start was given, else
// the screen device (null, with the reason in error, when there is none).
std::unique_ptr<Device> pick_device(std::unique_ptr<Device> given, std::string& error);

// Defined by the screen device library that the program links, and opened
// by the start of the window system when it is given no device. Null, with a one-line
// reason, when there is no usable screen (no terminal, no display).
std::unique_ptr<Device> open_screen_device(std::string& error);

}
