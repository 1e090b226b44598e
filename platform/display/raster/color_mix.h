// SPDX-License-Identifier: MIT
// A colour laid over pixels by a coverage a pixel, as glyphs are drawn.
// Text is laid over its own background, so the mixes of one colour over
// one pixel colour are kept for every coverage, and most of a string's
// pixels are a lookup rather than three channels mixed.
#pragma once

#include <array>
#include <cstdint>

namespace tav::display::raster {

// 0xAARRGGBB, alpha always opaque.
using Argb = std::uint32_t;

// The colour laid over the pixel by the coverage: 0 leaves it, 255
// replaces it, and between the channels mix in proportion, rounded.
constexpr Argb laid_over(Argb dst, Argb colour, std::uint8_t coverage)
{
  if (coverage == 0)
    return dst;
  if (coverage == 255)
    return colour;
  auto mix = [coverage](Argb d, Argb s, int shift) {
    int const dc = static_cast<int>((d >> shift) & 0xFF);
    int const sc = static_cast<int>((s >> shift) & 0xFF);
    return static_cast<Argb>(dc + ((sc - dc) * coverage + 127) / 255) << shift;
  };
  return 0xFF000000u | mix(dst, colour, 16) | mix(dst, colour, 8) | mix(dst, colour, 0);
}

class ColorMix {
  public:
  // Lays the colour over the row's pixels, each by its coverage; every
  // pixel ends as laid_over makes it.
  void lay_row(Argb* row, Argb colour, std::uint8_t const* coverage, int count);

  private:
  // The mixes of the colour over the pixel colour, for every coverage.
  void make(Argb colour, Argb under);

  Argb m_colour { 0 };
  Argb m_under { 0 };
  bool m_made { false };
  // Pixels in a row that were not the kept colour: after enough of them,
  // the mixes are made anew over the pixel now met (a new background).
  int m_misses { 0 };
  std::array<Argb, 256> m_mixes {};
};

}
