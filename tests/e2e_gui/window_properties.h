// SPDX-License-Identifier: MIT
// What the window manager and the task bar read of a window, as xprop and
// xwininfo show it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// xprop's line for the property of the window (the root for an empty id).
std::string prop(Xvfb const& x, std::string const& window, std::string const& name);

// The numbers of a CARDINAL property, in order.
std::vector<long> numbers(std::string const& text);

// The window of that name, once there is one (xdotool waits for it, within
// its own deadline); empty when none comes.
std::string window_named(Xvfb const& x, std::string const& name);

struct Geometry {
  long x { 0 }, y { 0 }, w { 0 }, h { 0 };
};

// Where the window is on the screen, and its size.
std::optional<Geometry> geometry(Xvfb const& x, std::string const& window);

}
