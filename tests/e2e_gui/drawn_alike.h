// SPDX-License-Identifier: MIT
// Whether two screens show the same drawing where one was drawn by the X
// server (RENDER's glyphs) and the other by the program: a glyph's
// anti-aliased edge is a mix of its colour and the background's, which the
// server's arithmetic may round a level or two away from ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// How many pixels differ (-1: the sizes), and the first of them.
struct Mismatch {
  int count { 0 };
  int x { 0 };
  int y { 0 };
  std::uint32_t want { 0 };
  std::uint32_t got { 0 };
};

// Where the reference is flat: a pixel whose 3 x 3 patch is one colour (the
// inside of a fill). A pixel at an edge, where every glyph pixel is, may
// differ by at most 2 levels a channel, and a pixel inside a flat patch
// must be the same. (A fill's own edge is let differ as little: a fill
// that is missing or of another colour differs by far more.)
std::vector<bool> flat_pixels(Image const& image);
Mismatch compare(Image const& want, std::vector<bool> const& flat, Image const& got);
inline Mismatch compare(Image const& want, Image const& got)
{
  return compare(want, flat_pixels(want), got);
}
std::string told(Mismatch const& m);

}
