// SPDX-License-Identifier: MIT
#include "platform/display/raster/color_mix.h"

namespace tav::display::raster {

namespace {

// Enough for a glyph's row or two over another colour (the stroke of the
// glyph before it) without making the mixes anew, few enough that a new
// background is taken up within its first glyph.
constexpr int k_misses_before_anew = 16;

}

void ColorMix::make(Argb colour, Argb under)
{
  m_colour = colour;
  m_under = under;
  m_made = true;
  m_misses = 0;
  for (int c = 0; c < 256; ++c)
    m_mixes[static_cast<std::size_t>(c)] = laid_over(under, colour, static_cast<std::uint8_t>(c));
}

void ColorMix::lay_row(Argb* row, Argb colour, std::uint8_t const* coverage, int count)
{
  // Kept in locals: a store to the row could, for all the compiler knows,
  // change the members.
  bool made = m_made && colour == m_colour;
  Argb under = m_under;
  int misses = m_misses;
  for (int i = 0; i < count; ++i) {
    std::uint8_t const c = coverage[i];
    if (c == 0)
      continue;
    Argb const dst = row[i];
    if (made && dst == under) {
      row[i] = m_mixes[c];
      misses = 0;
    } else if (c == 255) {
      row[i] = colour;
    } else if (!made || ++misses >= k_misses_before_anew) {
      make(colour, dst);
      made = true;
      under = dst;
      misses = 0;
      row[i] = m_mixes[c];
    } else {
      row[i] = laid_over(dst, colour, c);
    }
  }
  m_made = made;
  m_misses = misses;
}

}
