// SPDX-License-Identifier: MIT
#include "platform/display/headless/test_glyphs.h"

namespace tav::display::headless {

namespace {

// Supplies glyphs whose sizes follow from the face name alone, so that tests can work out
// positions by hand. Opening a face first maps its name to one of two families, and the source
// then derives its metrics from that family's fixed height and advance. Measuring and drawing both
// step by that same advance, so the two agree.
constexpr std::string_view courier = "Courier";
constexpr std::string_view system = "System Proportional";

class TestGlyphSource final : public raster::GlyphSource {
  public:
  TestGlyphSource(std::string_view family, int points)
  {
    m_metrics.family = family;
    m_metrics.face = family;
    m_metrics.points = points;
    bool const is_courier = family == courier;
    int const height = is_courier ? pixel_courier_height : pixel_system_height;
    int const advance = is_courier ? pixel_courier_advance : pixel_system_advance;
    // Three quarters of the height lie above the baseline: 9 and 3 for Courier, 12 and 4 for the
    // system font.
    m_metrics.ascent = height * 3 / 4;
    m_metrics.descent = height - m_metrics.ascent;
    m_metrics.average_advance = advance;
    m_metrics.em = height;
    m_metrics.x_height = height / 2;
    m_metrics.max_advance = advance;
    m_metrics.fixed_pitch = true;
    // One line, the second row below the baseline.
    m_metrics.underline_position = 1;
    m_metrics.underline_thickness = 1;
  }

  FontMetrics const& metrics() const override { return m_metrics; }
  int advance(std::uint8_t) const override { return m_metrics.average_advance; }
  int width(std::string_view bytes) const override
  {
    return static_cast<int>(bytes.size()) * m_metrics.average_advance;
  }

  int draw(raster::PixelBuffer& buffer, raster::PixelRect clip, int x, int baseline, std::string_view bytes,
      raster::Argb colour) const override
  {
    clip = intersect(clip, buffer.bounds());
    int const top = baseline - m_metrics.ascent;
    int const height = m_metrics.extent();
    for (char c : bytes) {
      if (c != ' ') {
        // One column is left free on each side and two rows above and below, so neighbouring
        // glyphs never touch: a Courier block is 4 pixels wide in its advance of 6.
        raster::PixelRect const ink = intersect({ x + 1, top + 2, m_metrics.average_advance - 2, height - 4 }, clip);
        buffer.fill(ink, colour);
      }
      x += m_metrics.average_advance;
    }
    // The position after the last byte, moved on by spaces and clipped glyphs too.
    return x;
  }

  private:
  FontMetrics m_metrics;
};

}

std::string TestGlyphs::family_for(std::string_view face) const
{
  // The match is exact, case included: any other spelling gets the system font.
  return std::string { face == courier ? courier : system };
}

std::unique_ptr<raster::GlyphSource> TestGlyphs::open(std::string_view face, int points, int, std::string&) const
{
  return std::make_unique<TestGlyphSource>(family_for(face), points);
}

}
