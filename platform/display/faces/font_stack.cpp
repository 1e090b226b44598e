// SPDX-License-Identifier: MIT
#include "platform/display/faces/font_stack.h"

#include "platform/display/codepage/code_page.h"

namespace tav::display::faces {

FontStack::FontStack(std::vector<std::unique_ptr<Face>> faces)
    : m_faces(std::move(faces))
{
}

Face* FontStack::face_for(std::uint8_t byte) const
{
  char32_t const ch = codepage::unicode_glyph(byte);
  for (auto const& face : m_faces) {
    if (face->provides(ch))
      return face.get();
  }
  return nullptr;
}

FontStack::ByteGlyph const& FontStack::byte_glyph(std::uint8_t byte) const
{
  ByteGlyph& b = m_bytes[byte];
  if (!b.known) {
    char32_t const ch = codepage::unicode_glyph(byte);
    Face* const face = face_for(byte);
    // The glyph is drawn before anything is kept, so that running out of
    // memory while drawing it leaves the byte to be looked up again.
    GlyphMask const* const mask = face ? face->glyph(ch) : nullptr;
    b.mask = mask;
    b.advance = metrics().fixed_pitch || !face ? metrics().average_advance : face->advance(ch);
    b.known = true;
  }
  return b;
}

int FontStack::advance(std::uint8_t byte) const
{
  if (metrics().fixed_pitch)
    return metrics().average_advance;
  return byte_glyph(byte).advance;
}

int FontStack::width(std::string_view bytes) const
{
  if (metrics().fixed_pitch)
    return static_cast<int>(bytes.size()) * metrics().average_advance;
  int w = 0;
  for (char c : bytes)
    w += advance(static_cast<std::uint8_t>(c));
  return w;
}

bool FontStack::prepare_some() const
{
  // About a tenth of a millisecond a step: each step's end is a moment at
  // which a key can be served.
  constexpr int k_glyphs_a_step = 8;
  constexpr int k_first = 0x20, k_end = 0x7F;
  if (m_next_prepared < k_first) {
    metrics();
    m_next_prepared = k_first;
    return true;
  }
  for (int n = 0; n < k_glyphs_a_step && m_next_prepared < k_end; ++n)
    byte_glyph(static_cast<std::uint8_t>(m_next_prepared++));
  return m_next_prepared < k_end;
}

raster::GlyphCoverage FontStack::coverage(std::uint8_t byte) const
{
  GlyphMask const* const g = byte_glyph(byte).mask;
  if (!g || g->coverage.empty())
    return {};
  return { g->width, g->height, g->pen_x, g->baseline, g->coverage.data() };
}

int FontStack::draw(PixelBuffer& buffer, PixelRect clip, int x, int baseline, std::string_view bytes, Argb colour) const
{
  clip = intersect(clip, buffer.bounds());
  // What the glyphs covered, marked changed once for the string.
  PixelRect drawn;
  for (char c : bytes) {
    ByteGlyph const& b = byte_glyph(static_cast<std::uint8_t>(c));
    if (x >= clip.right()) {
      x += b.advance;
      break;
    }
    GlyphMask const* g = b.mask;
    if (g && x - g->pen_x + g->width > clip.x) {
      int const left = x - g->pen_x;
      int const top = baseline - g->baseline;
      PixelRect const area = intersect({ left, top, g->width, g->height }, clip);
      for (int y = area.y; y < area.bottom(); ++y) {
        auto const from = static_cast<std::size_t>((y - top) * g->width + (area.x - left));
        buffer.blend_row(area.x, y, colour, &g->coverage[from], area.w);
      }
      drawn = unite(drawn, area);
    }
    x += b.advance;
  }
  buffer.touch(drawn);
  return x;
}

}
