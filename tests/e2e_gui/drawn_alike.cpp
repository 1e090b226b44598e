// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/drawn_alike.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tav::e2e_gui {

namespace {

// Compares two screens pixel by pixel: flat_pixels marks where the reference is uniform, compare
// uses those marks to choose between exact equality and a small tolerance, and told words the
// result. The gap is the largest difference in a single channel, so 0x102030 against 0x112233
// gives 3.
int channel_gap(std::uint32_t a, std::uint32_t b)
{
  int gap = 0;
  for (int shift : { 0, 8, 16 })
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return gap;
}

}

std::vector<bool> flat_pixels(Image const& image)
{
  std::vector<bool> flat(image.pixels.size(), false);
  // The outermost rows and columns stay false, as their patch would reach outside the image, so
  // compare gives them the tolerance too.
  for (int y = 1; y + 1 < image.height; ++y) {
    for (int x = 1; x + 1 < image.width; ++x) {
      std::uint32_t const c = image.at(x, y);
      bool same = true;
      for (int dy = -1; dy <= 1 && same; ++dy)
        for (int dx = -1; dx <= 1 && same; ++dx)
          same = image.at(x + dx, y + dy) == c;
      flat[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = same;
    }
  }
  return flat;
}

Mismatch compare(Image const& want, std::vector<bool> const& flat, Image const& got)
{
  Mismatch m;
  if (want.width != got.width || want.height != got.height) {
    m.count = -1;
    return m;
  }
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      std::size_t const i
          = static_cast<std::size_t>(y) * static_cast<std::size_t>(want.width) + static_cast<std::size_t>(x);
      std::uint32_t const w = want.pixels[i], g = got.pixels[i];
      if (w == g || (!flat[i] && channel_gap(w, g) <= 2))
        continue;
      // Only the first mismatch finds the count at 0; the assignment then sets it to 1 again, and
      // later ones just add to it.
      if (m.count++ == 0)
        m = { 1, x, y, w, g };
    }
  }
  return m;
}

std::string told(Mismatch const& m)
{
  std::ostringstream out;
  // std::hex stays in force, so it follows the decimal coordinates and covers both colours.
  out << m.count << " pixels differ; the first at (" << m.x << ", " << m.y << "): " << std::hex << m.want
      << " locally, " << m.got << " here";
  return out.str();
}

}
