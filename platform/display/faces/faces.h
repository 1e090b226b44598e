// SPDX-License-Identifier: MIT
// The faces the window draws with, by the names the program uses. "Courier"
// is Liberation Mono: it has Courier's metrics (an advance of 0.6 em, so 6
// whole pixels at 8 points and 96 dpi) and its hinting keeps it crisp at
// that size, where Nimbus Mono PS, the other Courier-metric face Debian
// packages, draws thin grey strokes. The system font of frames, menus,
// buttons and dialog units is DejaVu Sans at 9 points. Glyphs a face lacks
// come from DejaVu Sans Mono, then DejaVu Sans, which between them have
// every character of code page 850 and of the PC pictures of its controls.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/faces/font_stack.h"
#include "platform/display/raster/glyph_source.h"

namespace tav::display::faces {

inline constexpr int k_system_points = 9;

// The family that draws the named face; the system font's for an empty
// name and for names the window does not know.
std::string_view family_for(std::string_view face);

// The face with its stand-ins, at the size in points on a display of the
// resolution. Null, with one line saying why, when its font files are
// missing (scripts/deps installs them).
std::unique_ptr<FontStack> open_font(std::string_view face, int points, int dpi, std::string& error);

// The faces above as the pixel device's glyph sources.
class InstalledFaces final : public raster::GlyphSources {
  public:
  int system_points() const override { return k_system_points; }
  std::string family_for(std::string_view face) const override { return std::string { faces::family_for(face) }; }
  std::unique_ptr<raster::GlyphSource> open(
      std::string_view face, int points, int dpi, std::string& error) const override
  {
    return open_font(face, points, dpi, error);
  }
};

}
