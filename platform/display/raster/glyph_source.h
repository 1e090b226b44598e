// SPDX-License-Identifier: MIT
// What the pixel device draws text with. A glyph source is a face at one
// size (with whatever stands in for the glyphs it lacks): its measurements,
// the advance of every code page 850 byte, and the drawing of bytes into
// the pixels. The glyph sources open them by the names the program uses.
// The faces of the desktop window and the fixed test glyphs of the headless
// doubles implement them; the device knows neither.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/device.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

// One glyph as coverage, for a screen that keeps the glyphs and draws them
// itself: 0 untouched, 255 wholly covered, rows downward from the top; the
// pen stands at (pen_x, baseline) inside it. Empty for a byte that no face
// draws. Lives as long as the source.
struct GlyphCoverage {
  int width { 0 };
  int height { 0 };
  int pen_x { 0 };
  int baseline { 0 };
  std::uint8_t const* rows { nullptr };
};

class GlyphSource {
  public:
  virtual ~GlyphSource() = default;

  // The face's names and measurements, in pixels.
  virtual FontMetrics const& metrics() const = 0;

  // Whole pixels; for a fixed-pitch source always metrics().average_advance.
  virtual int advance(std::uint8_t byte) const = 0;
  virtual int width(std::string_view bytes) const = 0;
  // Gets a little further with what a first use would cost (measuring the
  // face, drawing the common glyphs), ahead of it: true while there is more
  // to do. A source that opens nothing lazily has nothing to do.
  virtual bool prepare_some() const { return false; }
  // All of it at once.
  void prepare() const
  {
    while (prepare_some()) { }
  }
  // Draws the bytes with the pen starting at x on the baseline (a row of
  // the buffer), the glyphs laid over what is there, inside the clip only.
  // Returns the pen's position after the last byte.
  virtual int draw(
      PixelBuffer& buffer, PixelRect clip, int x, int baseline, std::string_view bytes, Argb colour) const = 0;
  // Whether coverage() hands over the glyphs that draw() lays, so that a
  // screen can be given them and draw the same text.
  virtual bool hands_over_glyphs() const { return false; }
  // The byte's glyph as draw() lays it; empty where hands_over_glyphs() is
  // false.
  virtual GlyphCoverage coverage(std::uint8_t byte) const
  {
    (void)byte;
    return {};
  }
};

class GlyphSources {
  public:
  virtual ~GlyphSources() = default;

  // The size in points of the system font, the one an empty face names.
  virtual int system_points() const = 0;
  // The family that draws the named face: two names that one family draws
  // share one source.
  virtual std::string family_for(std::string_view face) const = 0;
  // The face at the size in points on a display of the resolution. Null,
  // with one line saying why, when it cannot be opened.
  virtual std::unique_ptr<GlyphSource> open(std::string_view face, int points, int dpi, std::string& error) const = 0;
};

}
