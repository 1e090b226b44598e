// SPDX-License-Identifier: MIT
// How the desktop's windows change from one arrangement to the next: which
// of the shown windows stay (in the window system's new order, bottom
// first), which go, which are new, and whether the ones that stay must be
// stacked again. New windows are mapped on top, so they take no part in
// the restacking.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display/input_event.h"

namespace tav::display::x11 {

struct Rearrangement {
  std::vector<std::size_t> kept; // indices of shown windows, in the wanted order
  std::vector<std::size_t> gone; // indices of shown windows no longer wanted
  std::vector<std::size_t> added; // indices of wanted windows not shown yet
  bool restack { false }; // the kept windows' order changed
  friend bool operator==(Rearrangement const&, Rearrangement const&) = default;
};

Rearrangement rearrange(std::vector<DesktopWindowId> const& shown, std::vector<DesktopWindowId> const& wanted);

}
