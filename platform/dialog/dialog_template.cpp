// SPDX-License-Identifier: MIT
#include "platform/dialog/dialog_template.h"

#include <cstdio>

#include "platform/core/class_names.h"

namespace tav::dialog {

namespace {

// Decodes a little-endian byte buffer into a DialogTemplate, or into nothing if a check fails. The
// header is read first to learn the declared total, and a second Reader limited to that total
// serves the rest. parse_items then walks the item table recursively, appending to one shared
// vector whose size doubles as the table cursor. The number readers do no bounds checks, so a
// range must pass fits before it is read.
class Reader {
  public:
  Reader(const std::uint8_t* bytes, std::size_t size)
      : m_bytes(bytes)
      , m_size(size)
  {
  }

  // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow. With size 40, offset 30 and length 30, 30 <= 10 fails.
  bool fits(std::size_t offset, std::size_t length) const { return offset <= m_size && length <= m_size - offset; }

  USHORT u16(std::size_t offset) const { return static_cast<USHORT>(m_bytes[offset] | (m_bytes[offset + 1] << 8)); }

  ULONG u32(std::size_t offset) const
  {
    return static_cast<ULONG>(u16(offset)) | (static_cast<ULONG>(u16(offset + 2)) << 16);
  }

  std::uint8_t byte(std::size_t offset) const { return m_bytes[offset]; }

  // A text of the given length at the offset, which must end in a NUL.
  std::optional<std::string> text(std::size_t offset, std::size_t length) const
  {
    // The extra byte is the terminator, so even an empty text needs one zero byte in range.
    if (!fits(offset, length + 1) || m_bytes[offset + length] != 0)
      return std::nullopt;
    std::string s(reinterpret_cast<const char*>(m_bytes + offset), length);
    if (s.find('\0') != std::string::npos)
      return std::nullopt;
    return s;
  }

  private:
  const std::uint8_t* m_bytes;
  std::size_t m_size;
};

bool known_class(USHORT number)
{
  return number == 1 || number == 3 || number == 4 || number == 5 || number == 7 || number == 9;
}

// Parses the item at index and, after it, its children; returns false when
// anything is out of place.
bool parse_items(Reader const& r, std::size_t first, std::size_t limit, DialogTemplate& out, int depth)
{
  if (depth > 8)
    return false;
  // Each item is appended before its children are parsed, so the count so far is the next table
  // slot: with two items stored, the third starts at first + 60.
  std::size_t const index = out.items.size();
  std::size_t const at = first + index * template_item_size;
  if (index >= 256 || !r.fits(at, template_item_size) || at + template_item_size > limit)
    return false;

  TemplateItem item;
  item.status = r.u16(at + 0);
  item.children = r.u16(at + 2);
  USHORT const cch_class = r.u16(at + 4);
  USHORT const off_class = r.u16(at + 6);
  USHORT const cch_text = r.u16(at + 8);
  USHORT const off_text = r.u16(at + 10);
  item.style = r.u32(at + 12);
  item.x = static_cast<SHORT>(r.u16(at + 16));
  item.y = static_cast<SHORT>(r.u16(at + 18));
  item.cx = static_cast<SHORT>(r.u16(at + 20));
  item.cy = static_cast<SHORT>(r.u16(at + 22));
  item.id = r.u16(at + 24);
  USHORT const off_pres = r.u16(at + 26);
  USHORT const off_ctl = r.u16(at + 28);

  // The signed casts turn 0xFFFF into -1, which is accepted as a position but refused as a size.
  if (item.cx < 0 || item.cy < 0 || off_pres != template_none)
    return false;
  if (cch_class == 0) {
    if (!known_class(off_class))
      return false;
    char name[8];
    std::snprintf(name, sizeof name, "#%u", static_cast<unsigned>(off_class));
    item.class_name = name;
  } else {
    auto name = r.text(off_class, cch_class);
    if (!name)
      return false;
    item.class_name = *name;
  }
  auto text = r.text(off_text, cch_text);
  if (!text)
    return false;
  item.text = *text;
  bool const frame = item.class_name == core::frame_class;
  if (off_ctl != template_none) {
    if (!frame || !r.fits(off_ctl, 4))
      return false;
    item.frame_flags = r.u32(off_ctl);
  }
  // Taken before the move, and kept as a local because recursion grows the vector and may relocate
  // its elements.
  USHORT const children = item.children;
  out.items.push_back(std::move(item));
  for (USHORT c = 0; c < children; ++c)
    if (!parse_items(r, first, limit, out, depth + 1))
      return false;
  return true;
}

}

std::optional<DialogTemplate> parse_dialog_template(const std::uint8_t* bytes, std::size_t size)
{
  if (!bytes || size < template_header_size)
    return std::nullopt;
  Reader const r(bytes, size);
  USHORT const total = r.u16(0);
  if (total < template_header_size || total > size || r.u16(2) != 0)
    return std::nullopt;
  // Bytes beyond the declared total are out of range from here on, even if the buffer is longer.
  Reader const inside(bytes, total);
  DialogTemplate t;
  t.codepage = inside.u16(4);
  USHORT const first = inside.u16(6);
  t.status = inside.u16(8);
  t.focus_item = inside.u16(10);
  if (inside.u16(12) != 0 || first < template_header_size)
    return std::nullopt;
  if (!parse_items(inside, first, total, t, 0))
    return std::nullopt;
  if (t.items.empty() || t.items[0].class_name != core::frame_class)
    return std::nullopt;
  // This has to wait until the items are parsed, since only then is their number known; with five
  // items the highest accepted index is 4.
  if (t.focus_item != template_none && t.focus_item >= t.items.size())
    return std::nullopt;
  return t;
}

}
