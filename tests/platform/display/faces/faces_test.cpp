// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/display/codepage/code_page.h"
#include "platform/display/faces/faces.h"

namespace tav::display::faces {

namespace {

std::unique_ptr<FontStack> open_or_fail(std::string_view face, int points)
{
  std::string error;
  auto font = open_font(face, points, 96, error);
  EXPECT_TRUE(font) << error;
  return font;
}

std::string byte_name(int byte)
{
  char buf[16];
  std::snprintf(buf, sizeof buf, "byte 0x%02X", byte);
  return buf;
}

// The characters that show as blank space: the space itself, NUL and the
// no-break space.
bool blank(int byte)
{
  char32_t const ch = codepage::unicode_glyph(static_cast<std::uint8_t>(byte));
  return ch == U' ' || ch == U'\u00A0';
}

}

TEST(Faces, NamesMapToTheirFamilies)
{
  struct Case {
    std::string_view face;
    std::string_view family;
  };
  for (Case c : { Case { "Courier", "Liberation Mono" }, Case { "courier", "Liberation Mono" },
           Case { "", "DejaVu Sans" }, Case { "Helv", "DejaVu Sans" }, Case { "Cour", "DejaVu Sans" } })
    EXPECT_EQ(family_for(c.face), c.family) << "face \"" << c.face << "\"";
}

// At 8 points and 96 dpi a Courier-metric face advances 0.6 em, 6.4 pixels,
// which the light hinting rounds to whole pixels; every byte, whichever
// face of the stack draws it, takes that one advance.
TEST(Faces, CourierLaysEveryByteOutOnOneWholePixelAdvance)
{
  auto font = open_or_fail("Courier", 8);
  ASSERT_TRUE(font);
  FontMetrics const& m = font->metrics();
  EXPECT_TRUE(m.fixed_pitch);
  EXPECT_EQ(font->main().family(), "Liberation Mono");
  EXPECT_EQ(m.em, 11);
  EXPECT_EQ(m.average_advance, static_cast<int>(std::lround(0.6 * 8 * 96 / 72)));
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(font->advance(static_cast<std::uint8_t>(byte)), m.average_advance) << byte_name(byte);
  EXPECT_EQ(font->width(std::string(77, 'W')), 77 * m.average_advance);
}

// No byte is drawn as a missing-glyph box or as nothing: each has a face
// with its character, and each visible one leaves ink.
TEST(Faces, EveryByteHasAGlyphInEachFont)
{
  for (auto [face, points] : { std::pair { "Courier", 8 }, std::pair { "", k_system_points } }) {
    auto font = open_or_fail(face, points);
    ASSERT_TRUE(font);
    for (int byte = 0; byte < 256; ++byte) {
      auto const b = static_cast<std::uint8_t>(byte);
      Face* drawer = font->face_for(b);
      ASSERT_NE(drawer, nullptr) << "\"" << face << "\" " << byte_name(byte);
      GlyphMask const* g = drawer->glyph(codepage::unicode_glyph(b));
      ASSERT_NE(g, nullptr) << "\"" << face << "\" " << byte_name(byte);
      int ink = 0;
      for (auto c : g->coverage)
        ink += c > 0;
      if (blank(byte))
        EXPECT_EQ(ink, 0) << "\"" << face << "\" " << byte_name(byte);
      else
        EXPECT_GT(ink, 0) << "\"" << face << "\" " << byte_name(byte);
    }
  }
}

// The extent is real: the ink of every byte of the main face lies between
// ascent above and descent below the baseline, so a line that high holds
// every glyph and an item of that height plus 2 never cuts one.
TEST(Faces, ExtentHoldsTheInkOfEveryGlyph)
{
  for (auto [face, points] : { std::pair { "Courier", 8 }, std::pair { "", k_system_points } }) {
    auto font = open_or_fail(face, points);
    ASSERT_TRUE(font);
    FontMetrics const& m = font->metrics();
    int highest = 0, deepest = 0;
    for (int byte = 0; byte < 256; ++byte) {
      auto const b = static_cast<std::uint8_t>(byte);
      if (font->face_for(b) != &font->main())
        continue;
      GlyphMask const* g = font->main().glyph(codepage::unicode_glyph(b));
      ASSERT_NE(g, nullptr);
      for (int y = 0; y < g->height; ++y) {
        for (int x = 0; x < g->width; ++x) {
          if (g->at(x, y) == 0)
            continue;
          int const above = g->baseline - y; // 1 for the row just above the baseline
          highest = std::max(highest, above);
          deepest = std::max(deepest, 1 - above);
        }
      }
    }
    EXPECT_LE(highest, m.ascent) << "\"" << face << "\"";
    EXPECT_LE(deepest, m.descent) << "\"" << face << "\"";
    // And not padded beyond what the face declares or draws.
    EXPECT_GE(highest + 1, m.ascent) << "\"" << face << "\"";
  }
}

TEST(Faces, SystemFontIsProportionalWithALetterAverage)
{
  auto font = open_or_fail("", k_system_points);
  ASSERT_TRUE(font);
  FontMetrics const& m = font->metrics();
  EXPECT_FALSE(m.fixed_pitch);
  EXPECT_LT(font->advance('i'), m.average_advance);
  EXPECT_GT(font->advance('W'), m.average_advance);
  EXPECT_EQ(font->width("Wi"), font->advance('W') + font->advance('i'));
}

}
