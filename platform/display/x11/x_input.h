// SPDX-License-Identifier: MIT
// X's key presses as the desktop's keys (raster/desktop_keys.h), with the
// names that X's own table gives their symbols.
#pragma once

#include "platform/display/raster/desktop_keys.h"

namespace tav::display::x11 {

using raster::KeyStroke;

// The report of the press or release for the keyboard's watcher, its
// symbol named as X names it ("Down", "KP_Enter", "a").
KeyReport report_named(KeyStroke const& stroke, bool release);

}
