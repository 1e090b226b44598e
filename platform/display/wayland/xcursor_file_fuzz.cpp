// SPDX-License-Identifier: MIT
// Fuzzes the reading of a cursor theme's file, which any user or package
// can put on the search path: the input's first byte gives the size asked
// for, the rest is the file. An image read is always whole: its pixels as
// many as its sides say, its hot spot inside it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/display/wayland/xcursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  std::uint32_t const asked = data[0];
  auto const image = tav::display::wayland::nearest_cursor_image(std::span(data + 1, size - 1), asked);
  if (!image)
    return 0;
  if (image->width == 0 || image->height == 0 || image->width > 0x7FFF || image->height > 0x7FFF)
    std::abort();
  if (image->pixels.size() != std::size_t { image->width } * image->height)
    std::abort();
  if (image->hotspot_x >= image->width || image->hotspot_y >= image->height)
    std::abort();
  return 0;
}
