// SPDX-License-Identifier: MIT
// Cursor files in X's cursor format, made up for the tests: a header, the
// table of contents and the chunks, each image filled with one colour.
#pragma once

#include <cstdint>
#include <vector>

namespace tav::testing {

struct MadeImage {
  std::uint32_t nominal, width, height, hotspot_x, hotspot_y;
  std::uint32_t argb; // every pixel's colour
};

inline void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The file's bytes; a comment chunk first where `comment`, which a reader
// passes over.
inline std::vector<unsigned char> xcursor_file(std::vector<MadeImage> const& images, bool comment = false)
{
  std::uint32_t const entries = static_cast<std::uint32_t>(images.size()) + (comment ? 1 : 0);
  std::vector<unsigned char> out;
  put32(out, 0x72756358); // "Xcur"
  put32(out, 16);
  put32(out, 0x10000);
  put32(out, entries);
  std::uint32_t position = 16 + 12 * entries;
  if (comment) {
    put32(out, 0xFFFE0001);
    put32(out, 1);
    put32(out, position);
    position += 20 + 4;
  }
  for (auto const& image : images) {
    put32(out, 0xFFFD0002);
    put32(out, image.nominal);
    put32(out, position);
    position += 36 + image.width * image.height * 4;
  }
  if (comment) {
    put32(out, 20);
    put32(out, 0xFFFE0001);
    put32(out, 1);
    put32(out, 1);
    put32(out, 4);
    out.insert(out.end(), { 'n', 'o', 't', 'e' });
  }
  for (auto const& image : images) {
    for (std::uint32_t v :
        { 36U, 0xFFFD0002U, image.nominal, 1U, image.width, image.height, image.hotspot_x, image.hotspot_y, 50U })
      put32(out, v);
    for (std::uint32_t i = 0; i < image.width * image.height; ++i)
      put32(out, image.argb);
  }
  return out;
}

}
