// SPDX-License-Identifier: MIT
// The pixel device's text verb: an underline span is drawn at the face's
// own underline position and thickness, under the span's glyphs only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/headless/pixel_screen.h"
#include "platform/display/raster/glyph_source.h"
#include "platform/display/raster/pixel_colors.h"
#include "platform/display/raster/pixel_device.h"

namespace tav::display::raster {

namespace {

// A fixed face, 5 pixels a glyph and 10 high (8 up, 2 down), with no ink
// of its own, so that every pixel of the foreground is the underline's.
class BlankGlyphs final : public GlyphSources {
  public:
  BlankGlyphs(int position, int thickness)
      : m_position(position)
      , m_thickness(thickness)
  {
  }
  int system_points() const override { return 10; }
  std::string family_for(std::string_view) const override { return "Blank"; }
  std::unique_ptr<GlyphSource> open(std::string_view, int points, int, std::string&) const override
  {
    // The text's bottom edge plus the descent of 2 gives the baseline, and the line box ends at
    // that bottom edge. Only the two underline values differ between cases.
    FontMetrics m;
    m.family = m.face = "Blank";
    m.points = points;
    m.ascent = 8;
    m.descent = 2;
    m.em = 10;
    m.average_advance = m.max_advance = 5;
    m.underline_position = m_position;
    m.underline_thickness = m_thickness;
    return std::make_unique<Source>(m);
  }

  private:
  class Source final : public GlyphSource {
public:
    explicit Source(FontMetrics m)
        : m_metrics(std::move(m))
    {
    }
    FontMetrics const& metrics() const override { return m_metrics; }
    int advance(std::uint8_t) const override { return 5; }
    int width(std::string_view bytes) const override { return 5 * static_cast<int>(bytes.size()); }
    // Leaves the buffer alone but still returns the pen after the last glyph, 5 pixels on for each
    // byte.
    int draw(PixelBuffer&, PixelRect, int x, int, std::string_view bytes, Argb) const override
    {
      return x + width(bytes);
    }

private:
    FontMetrics m_metrics;
  };
  int m_position;
  int m_thickness;
};

// The desktop rows (y up) and columns where the foreground lies.
struct Ink {
  // Starts inside out, so the first pixel found sets all four edges, and a picture without the
  // colour compares equal to a plain Ink {}. Right and top lie one past the last pixel.
  LONG left { INT32_MAX }, right { INT32_MIN }, bottom { INT32_MAX }, top { INT32_MIN };
  friend bool operator==(Ink const&, Ink const&) = default;
};

Ink ink_of(PixelDevice const& device, Argb fg)
{
  Ink ink;
  PixelBuffer const& b = device.pixels();
  for (int row = 0; row < b.height(); ++row) {
    for (int x = 0; x < b.width(); ++x) {
      if (b.at(x, row) != fg)
        continue;
      // Buffer rows count down from the top, while the desktop's y counts up: in a buffer 40 high,
      // row 18 is y 21.
      LONG const y = b.height() - 1 - row;
      ink = { std::min<LONG>(ink.left, x), std::max<LONG>(ink.right, x + 1), std::min<LONG>(ink.bottom, y),
        std::max<LONG>(ink.top, y + 1) };
    }
  }
  return ink;
}

}

TEST(PixelText, UnderlineSpanIsDrawnAtTheFacesPositionAndThickness)
{
  struct Case {
    char const* name;
    int position;
    int thickness;
    TextSpan span;
    Ink expected; // the text starts at (10, 20); its baseline is y 22
  };
  // The span is a first glyph and a count. One glyph from glyph 1 starts at 10 + 5 and ends at 20;
  // nine from glyph 2 stop at 30, where the four glyphs end. Position 1 with thickness 2 would
  // cover y 19 to 21, but the line box ends at 20, so one row is left.
  Case const cases[] = {
    { "first row below the baseline", 0, 1, { 1, 1 }, { 15, 20, 21, 22 } },
    { "a thick line", 0, 2, { 0, 2 }, { 10, 20, 20, 22 } },
    { "a line below the descent is cut at the line box", 1, 2, { 0, 1 }, { 10, 15, 20, 21 } },
    { "the last glyph", 0, 1, { 3, 1 }, { 25, 30, 21, 22 } },
    { "a span past the end is cut at the text", 0, 1, { 2, 9 }, { 20, 30, 21, 22 } },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto device = PixelDevice::open(std::make_unique<headless::PixelScreen>(Size { 60, 40 }),
        std::make_unique<BlankGlyphs>(c.position, c.thickness), error);
    ASSERT_TRUE(device) << error;
    Colors const colors { Color::Red, Color::Blue };
    // The face has no ink, so any red in the buffer comes from the underline, and its bounds are
    // the line's.
    device->text({ 10, 20 }, "ABCD", {}, colors, { 0, 0, 60, 40 }, c.span);
    EXPECT_EQ(ink_of(*device, argb_of(Color::Red)), c.expected);
  }
}

TEST(PixelText, NoSpanNoUnderlineAndTheClipCutsIt)
{
  std::string error;
  auto device = PixelDevice::open(
      std::make_unique<headless::PixelScreen>(Size { 60, 40 }), std::make_unique<BlankGlyphs>(0, 1), error);
  ASSERT_TRUE(device) << error;
  Colors const colors { Color::Red, Color::Blue };
  device->text({ 10, 20 }, "ABCD", {}, colors, { 0, 0, 60, 40 }, {});
  // This must be checked before the next call: both draw on the same device, and red left here
  // would count in the second measure.
  EXPECT_EQ(ink_of(*device, argb_of(Color::Red)), Ink {}) << "no span, no line";
  // The span covers all four glyphs, 10 to 30. The clip ends at 22, inside the third glyph, so the
  // line must be cut by pixels and not by whole glyphs.
  device->text({ 10, 20 }, "ABCD", {}, colors, { 0, 0, 22, 40 }, { 0, 4 });
  EXPECT_EQ(ink_of(*device, argb_of(Color::Red)), (Ink { 10, 22, 21, 22 })) << "cut at the clip's right edge";
}

}
