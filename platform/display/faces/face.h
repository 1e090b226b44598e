// SPDX-License-Identifier: MIT
// A face opened at a size, and the glyphs it draws. The window draws every
// string through its faces: each code page 850 byte becomes a Unicode
// character through the one table, and the character's glyph comes from the
// first face that has it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/pass_key.h"
#include "platform/display/raster/glyph_source.h"

typedef struct FT_FaceRec_* FT_Face;

namespace tav::display::faces {

// One glyph as coverage: 0 is untouched, 255 wholly covered. The pen stands
// at (pen_x, baseline) inside the mask; rows run downward from the top.
struct GlyphMask {
  int width { 0 };
  int height { 0 };
  int pen_x { 0 };
  int baseline { 0 };
  int advance { 0 };
  std::vector<std::uint8_t> coverage;

  std::uint8_t at(int x, int y) const { return coverage[static_cast<std::size_t>(y * width + x)]; }
};

// The font library, started for as long as a face needs it.
class FontLibrary;
// A face's file in memory.
class FaceFile;

class Face {
  public:
  // Opens the file at the size in points on a display of the resolution in
  // dots per inch. Null when the file cannot be opened as a face.
  static std::unique_ptr<Face> open(std::string const& path, int points, int dpi);
  Face(PassKey<Face>, std::shared_ptr<FontLibrary> library, FT_Face face, int points);
  ~Face();
  Face(Face const&) = delete;
  Face& operator=(Face const&) = delete;

  // Measured at the first call (the names, the em and the underline at
  // the opening): a face that only stands in for another's missing glyphs
  // is never measured.
  FontMetrics const& metrics() const;
  std::string const& family() const { return m_family; }
  std::string const& style() const { return m_style; }
  int points() const { return m_points; }

  bool provides(char32_t ch) const;
  // The glyph's advance, whole pixels, as the face lays it out.
  int advance(char32_t ch) const;
  // The glyph, drawn once and kept. Null when the face cannot draw it.
  GlyphMask const* glyph(char32_t ch);

  private:
  // A glyph's extent in whole pixels from the pen: left of it, above and
  // below the baseline, and its advance.
  struct Extent {
    int min_x { 0 };
    int min_y { 0 };
    int max_y { 0 };
    int advance { 0 };
  };
  std::optional<Extent> extent(char32_t ch) const;
  void measure() const;

  std::shared_ptr<FontLibrary> m_library;
  // Mapped until the face is closed, in the destructor's body.
  std::shared_ptr<FaceFile const> m_file;
  FT_Face m_face;
  int m_points;
  // The face's own ascent, descent (below zero) and line spacing at its size.
  int m_ascent { 0 };
  int m_descent { 0 };
  int m_line_skip { 0 };
  std::string m_family;
  std::string m_style;
  mutable FontMetrics m_metrics;
  mutable bool m_measured { false };
  std::unordered_map<char32_t, std::optional<GlyphMask>> m_glyphs;
};

}
