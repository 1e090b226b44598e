// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/display/raster/color_mix.h"

namespace tav::display::raster {

namespace {

constexpr Argb k_white = 0xFFFFFFFFu;
constexpr Argb k_blue = 0xFF0000A8u;
constexpr Argb k_red = 0xFFFF0000u;
constexpr Argb k_black = 0xFF000000u;

// The row as laid_over makes it, pixel by pixel.
std::vector<Argb> laid_one_by_one(std::vector<Argb> row, Argb colour, std::vector<std::uint8_t> const& coverage)
{
  for (std::size_t i = 0; i < row.size(); ++i)
    row[i] = laid_over(row[i], colour, coverage[i]);
  return row;
}

}

TEST(ColorMix, LaysOverLikeTheChannelMix)
{
  struct Case {
    Argb under;
    std::uint8_t coverage;
    Argb made;
  };
  for (Case c : { Case { k_black, 0, k_black }, Case { k_black, 255, 0xFFFF8000u }, Case { k_black, 128, 0xFF804000u },
           Case { k_white, 128, 0xFFFFC080u } }) {
    std::vector<Argb> row { c.under };
    ColorMix mix;
    mix.lay_row(row.data(), 0xFFFF8000u, &c.coverage, 1);
    EXPECT_EQ(row[0], c.made) << std::hex << c.under << " coverage " << std::dec << int(c.coverage);
    EXPECT_EQ(laid_over(c.under, 0xFFFF8000u, c.coverage), c.made);
  }
}

// What is kept for one colour over one background never shows through
// another: a new colour, a pixel of another colour (the stroke of the glyph
// before), or a new background, whether it comes in the row or in the next.
TEST(ColorMix, EveryPixelEndsAsItsOwnMixMakesIt)
{
  std::mt19937 random { 850 };
  std::uniform_int_distribution<int> byte { 0, 255 };
  Argb const colours[] = { k_black, k_blue, k_red, k_white };
  Argb const backgrounds[] = { k_white, k_blue, 0xFFA8C8F0u };
  ColorMix mix;
  for (int string = 0; string < 200; ++string) {
    Argb const colour = colours[random() % 4];
    Argb const background = backgrounds[random() % 3];
    for (int glyph_row = 0; glyph_row < 12; ++glyph_row) {
      std::vector<Argb> row(static_cast<std::size_t>(1 + random() % 40), background);
      std::vector<std::uint8_t> coverage(row.size());
      for (std::size_t i = 0; i < row.size(); ++i) {
        int const kind = byte(random);
        coverage[i] = static_cast<std::uint8_t>(kind < 60 ? 0 : kind < 90 ? 255 : byte(random));
        if (byte(random) < 40)
          row[i] = colours[random() % 4];
      }
      std::vector<Argb> const expected = laid_one_by_one(row, colour, coverage);
      mix.lay_row(row.data(), colour, coverage.data(), static_cast<int>(row.size()));
      ASSERT_EQ(row, expected) << "string " << string << ", row " << glyph_row;
    }
  }
}

}
