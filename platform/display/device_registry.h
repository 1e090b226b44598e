// The one place that picks the device. A test installs one before the first
// window system call; otherwise the program opens the screen device it was
// linked with: the terminal for tavrine, a desktop window for tavrine-gui.
// Which one that is, is decided by the one device library a program links
// (see platform/CMakeLists.txt), never by a run-time switch.
#pragma once

#include <memory>
#include <string>

#include "platform/display/device.h"

namespace tav::display {

// Installs the device that the next WinInitialize takes; null removes it.
void install_device(std::unique_ptr<Device> device);

// The installed device, null when none is installed.
std::unique_ptr<Device> take_installed_device();

// Defined by the screen device library that the program links, and opened
// by WinInitialize when no device is installed. Null, with a one-line
// reason, when there is no usable screen (no terminal, no display).
std::unique_ptr<Device> open_screen_device(std::string& error);

}
