// SPDX-License-Identifier: MIT
#include "platform/display/wayland/popup_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tav::display::wayland {

namespace {

// Desktop rectangles may reach the whole coordinate range; what the
// positioner takes is an int of the surface's own, so differences are
// done in 64 bits and cut to a range no window reaches.
int cut(std::int64_t v)
{
  constexpr std::int64_t reach = std::numeric_limits<int>::max() / 4;
  return static_cast<int>(std::clamp<std::int64_t>(v, -reach, reach));
}

}

PopupPlace popup_place(Rect const& menu, Rect const& parent)
{
  PopupPlace place;
  // The popup's top-left from the parent's top-left, y downward.
  int const x = cut(std::int64_t { menu.left } - parent.left);
  int const y = cut(std::int64_t { parent.top } - menu.top);
  int const parent_w = std::max(parent.width(), 1);
  int const parent_h = std::max(parent.height(), 1);
  place.anchor_x = std::clamp(x, 0, parent_w - 1);
  place.anchor_y = std::clamp(y, 0, parent_h - 1);
  place.offset_x = x - place.anchor_x;
  place.offset_y = y - place.anchor_y;
  place.width = std::max(menu.width(), 1);
  place.height = std::max(menu.height(), 1);
  return place;
}

}
