// SPDX-License-Identifier: MIT
// Asks a window to close as a window manager does when its close button is
// pressed: a WM_DELETE_WINDOW message. Xvfb has no window manager, and
// xdotool of this age cannot send it.
#pragma once

#include <string>

namespace tav::e2e_gui {

bool ask_window_to_close(std::string const& display, std::string const& window_id);

}
