// SPDX-License-Identifier: MIT
#include "platform/display/x11/window_order.h"

#include <algorithm>

namespace tav::display::x11 {

// Compares two window lists by id and splits them into indices: kept and gone point into shown,
// added into wanted. With shown {5, 6, 7} and wanted {7, 5, 9}, kept is {2, 0}, gone {1} and added
// {2}.
Rearrangement rearrange(std::vector<DesktopWindowId> const& shown, std::vector<DesktopWindowId> const& wanted)
{
  Rearrangement r;
  std::vector<bool> stays(shown.size(), false);
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    auto const at = std::find(shown.begin(), shown.end(), wanted[w]);
    if (at == shown.end()) {
      // A window wanted twice is made once.
      if (std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(w), wanted[w])
          == wanted.begin() + static_cast<std::ptrdiff_t>(w))
        r.added.push_back(w);
      continue;
    }
    auto const i = static_cast<std::size_t>(at - shown.begin());
    if (stays[i])
      continue; // and kept once
    stays[i] = true;
    r.kept.push_back(i);
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!stays[i])
      r.gone.push_back(i);
  // Rising indices mean the kept windows are still in their shown order; {2, 0} falls, so they are
  // restacked.
  r.restack = !std::is_sorted(r.kept.begin(), r.kept.end());
  return r;
}

}
