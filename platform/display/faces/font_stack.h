// SPDX-License-Identifier: MIT
// A face with the faces that stand in for it, and the drawing of code page
// 850 bytes with them: the window's glyph source. Each byte becomes its
// Unicode character through the one table; its glyph comes from the first
// face that has it, so no byte the table maps is ever shown as a
// missing-glyph box.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/faces/face.h"
#include "platform/display/raster/glyph_source.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::faces {

using raster::Argb;
using raster::PixelBuffer;
using raster::PixelRect;

class FontStack final : public raster::GlyphSource {
  public:
  // The first face gives the metrics and, when it is fixed-pitch, the
  // advance of every glyph, whichever face draws it.
  explicit FontStack(std::vector<std::unique_ptr<Face>> faces);

  Face& main() const { return *m_faces.front(); }
  FontMetrics const& metrics() const override { return main().metrics(); }

  // The face that draws the byte; null only when no face of the stack has
  // its character.
  Face* face_for(std::uint8_t byte) const;
  int advance(std::uint8_t byte) const override;
  int width(std::string_view bytes) const override;
  // Measures the stack, then draws the glyphs of the printable ASCII bytes,
  // a few at a time, ahead of their first use.
  bool prepare_some() const override;
  int draw(
      PixelBuffer& buffer, PixelRect clip, int x, int baseline, std::string_view bytes, Argb colour) const override;
  bool hands_over_glyphs() const override { return true; }
  raster::GlyphCoverage coverage(std::uint8_t byte) const override;

  private:
  // What a byte is drawn with, found at its first use: its glyph in the
  // first face that has its character (null when none has) and its
  // advance.
  // Text is measured and drawn byte by byte, and each look-up in a face
  // (its character map, a glyph's outline for the advance) costs far more
  // than this table.
  struct ByteGlyph {
    GlyphMask const* mask { nullptr };
    int advance { 0 };
    bool known { false };
  };
  ByteGlyph const& byte_glyph(std::uint8_t byte) const;

  std::vector<std::unique_ptr<Face>> m_faces;
  mutable std::array<ByteGlyph, 256> m_bytes {};
  // The next byte to prepare; before the first printable one, the stack is
  // still to be measured.
  mutable int m_next_prepared { 0 };
};

}
