// SPDX-License-Identifier: MIT
// The display's resolution, from what the window system tells of it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/display/raster/drawing_dpi.h"

using Display = struct _XDisplay;

namespace tav::display::x11 {

// What the window system says, each where it says anything.
struct DpiReports {
  std::optional<double> user; // the Xft.dpi resource: the user's own setting, which desktops honour
  std::optional<double> screen; // the X screen's pixels over its millimetres
};

// The first believable report (48 to 480 dpi) in the order above, rounded;
// 96 when none is.
int display_dpi(DpiReports const& reports);

// The resolution the window draws at, by the rule every desktop's
// presenter follows (raster/drawing_dpi.h).
using raster::drawing_dpi;

// The Xft.dpi value of a resource database's text, if it sets one.
std::optional<double> xft_dpi(std::string_view resources);

// Reads the user's and the screen's reports on the display.
void read_x11_reports(Display* display, DpiReports& reports);

}
