// SPDX-License-Identifier: MIT
#include "platform/display/x11/window_place.h"

#include <algorithm>

namespace tav::display::x11 {

PlaceReport take_place_report(WindowPlace& place, Rect const& reported, ShownPlace const& shown)
{
  if (auto it = std::find(place.asked.begin(), place.asked.end(), reported); it != place.asked.end()) {
    place.asked.erase(place.asked.begin(), it + 1);
    place.placed = reported;
    return PlaceReport::Confirmed;
  }
  // The window manager's own answer to a changed desktop is not the
  // user's: the window stays to be placed again.
  if (shown.follows_desktop)
    return PlaceReport::Noted;
  place.placed = reported;
  // Where a request is still on its way, the report is of a place the
  // window passes through.
  if (reported == shown.rect || shown.minimized || !place.asked.empty())
    return PlaceReport::Noted;
  return PlaceReport::Moved;
}

}
