// SPDX-License-Identifier: MIT
// Fixed glyphs for tests, of sizes unlike a cell's: Courier is 6 pixels a
// character and 12 high, every other face (the system font among them) 7 by
// 16, whatever the size asked for. Neither has leading, so a line is
// exactly its baseline extent. Every glyph but the space is a block of ink
// inside its box, so a test can tell where a character went.
#pragma once

#include "platform/classic/tavwin.h"
#include "platform/display/raster/glyph_source.h"

namespace tav::display::headless {

inline constexpr LONG pixel_courier_advance = 6;
inline constexpr LONG pixel_courier_height = 12;
inline constexpr LONG pixel_system_advance = 7;
inline constexpr LONG pixel_system_height = 16;

class TestGlyphs final : public raster::GlyphSources {
  public:
  int system_points() const override { return 10; }
  std::string family_for(std::string_view face) const override;
  std::unique_ptr<raster::GlyphSource> open(
      std::string_view face, int points, int dpi, std::string& error) const override;
};

}
