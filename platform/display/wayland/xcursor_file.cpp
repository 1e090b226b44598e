// SPDX-License-Identifier: MIT
#include "platform/display/wayland/xcursor_file.h"

namespace tav::display::wayland {

namespace {

constexpr std::uint32_t k_magic = 0x72756358; // "Xcur"
constexpr std::uint32_t k_image_type = 0xFFFD0002;
constexpr std::uint32_t k_file_header = 16;
constexpr std::uint32_t k_toc_entry = 12;
constexpr std::uint32_t k_image_header = 36;
// X's cursor library refuses images wider or taller than this, and so
// tables of more entries than a file of this format has room for.
constexpr std::uint32_t k_largest_side = 0x7FFF;

class Reader {
  public:
  explicit Reader(std::span<unsigned char const> bytes)
      : m_bytes(bytes)
  {
  }
  // The little-endian number at the offset, if the file has all of it.
  std::optional<std::uint32_t> at(std::uint64_t offset) const
  {
    if (offset + 4 > m_bytes.size())
      return std::nullopt;
    auto const* b = m_bytes.data() + offset;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
        | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::uint64_t size() const { return m_bytes.size(); }

  private:
  std::span<unsigned char const> m_bytes;
};

std::uint32_t distance(std::uint32_t a, std::uint32_t b)
{
  return a > b ? a - b : b - a;
}

std::optional<CursorImage> read_image(Reader const& file, std::uint64_t position, std::uint32_t nominal)
{
  // The chunk's own header repeats its type and size: a table that
  // points elsewhere finds no image.
  auto const header = file.at(position);
  auto const type = file.at(position + 4);
  auto const subtype = file.at(position + 8);
  auto const width = file.at(position + 16);
  auto const height = file.at(position + 20);
  auto const xhot = file.at(position + 24);
  auto const yhot = file.at(position + 28);
  if (!header || !type || !subtype || !width || !height || !xhot || !yhot)
    return std::nullopt;
  if (*header < k_image_header || *type != k_image_type || *subtype != nominal)
    return std::nullopt;
  if (*width == 0 || *height == 0 || *width > k_largest_side || *height > k_largest_side || *xhot > *width
      || *yhot > *height)
    return std::nullopt;
  std::uint64_t const count = std::uint64_t { *width } * *height;
  std::uint64_t const first = position + *header;
  if (first + count * 4 > file.size())
    return std::nullopt;
  CursorImage image;
  image.width = *width;
  image.height = *height;
  // A hot spot on the far edge is kept inside the image.
  image.hotspot_x = *xhot < *width ? *xhot : *width - 1;
  image.hotspot_y = *yhot < *height ? *yhot : *height - 1;
  image.pixels.resize(count);
  for (std::uint64_t i = 0; i < count; ++i)
    image.pixels[i] = *file.at(first + i * 4);
  return image;
}

}

std::optional<CursorImage> nearest_cursor_image(std::span<unsigned char const> bytes, std::uint32_t size)
{
  Reader const file { bytes };
  auto const magic = file.at(0);
  auto const header = file.at(4);
  auto const entries = file.at(12);
  if (magic != k_magic || !header || *header < k_file_header || !entries)
    return std::nullopt;
  // The table must lie within the file; its length is checked against
  // the file before it is walked.
  if (*header + std::uint64_t { *entries } * k_toc_entry > file.size())
    return std::nullopt;
  auto const entry = [&](std::uint32_t i, std::uint32_t field) {
    return *file.at(*header + std::uint64_t { i } * k_toc_entry + field);
  };
  std::optional<std::uint32_t> best;
  for (std::uint32_t i = 0; i < *entries; ++i)
    if (entry(i, 0) == k_image_type && (!best || distance(entry(i, 4), size) < distance(*best, size)))
      best = entry(i, 4);
  if (!best)
    return std::nullopt;
  for (std::uint32_t i = 0; i < *entries; ++i)
    if (entry(i, 0) == k_image_type && entry(i, 4) == *best)
      return read_image(file, entry(i, 8), *best);
  return std::nullopt;
}

}
