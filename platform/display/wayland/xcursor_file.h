// SPDX-License-Identifier: MIT
// One cursor of a cursor theme, read from its file in X's cursor format
// (Xcursor: a table of contents of chunks, each image a nominal size, its
// hot spot and its premultiplied ARGB pixels). Only the image nearest the
// size asked is read: the arrow alone, not the whole theme, which is what
// the cursor library of Wayland's would load (some 120 files for one).
// The bytes are checked before they are trusted: a file cut short, a
// table pointing outside the file, an image larger than its chunk are no
// image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tav::display::wayland {

struct CursorImage {
  std::uint32_t width { 0 }, height { 0 };
  std::uint32_t hotspot_x { 0 }, hotspot_y { 0 };
  // Row by row, premultiplied ARGB as 32-bit numbers: wl_shm's ARGB8888.
  std::vector<std::uint32_t> pixels;
};

// The first image of the nominal size nearest `size` (the first of two
// as near), as X's cursor library picks it; none where the file has no
// image that can be read.
std::optional<CursorImage> nearest_cursor_image(std::span<unsigned char const> file, std::uint32_t size);

}
