// SPDX-License-Identifier: MIT
// Binary dialog templates, as the resource compiler lays them out, and their
// parser. Every number is little-endian.
//
// The header, 14 bytes:
//   0  USHORT cbTemplate        size of the whole template
//   2  USHORT type              0
//   4  USHORT codepage          850
//   6  USHORT offadlgti         offset of the first item
//   8  USHORT fsTemplateStatus
//  10  USHORT iItemFocus        index of the item to get the focus, 0xFFFF: none
//  12  USHORT coffPresParams    0: no presentation parameters
//
// Then the items, 30 bytes each, the frame first and its children after it
// in creation order (each item is followed by its own children):
//   0  USHORT fsItemStatus
//   2  USHORT cChildren
//   4  USHORT cchClassName      0: the class is predefined, by number
//   6  USHORT offClassName      the class number when cchClassName is 0
//   8  USHORT cchText
//  10  USHORT offText           the text, followed by a NUL
//  12  ULONG  flStyle
//  16  SHORT  x, y, cx, cy      in dialog units
//  24  USHORT id
//  26  USHORT offPresParams     0xFFFF: none
//  28  USHORT offCtlData        0xFFFF: none; a frame's is 4 bytes of FCF_ flags
//
// The texts and control data follow the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/classic/tavwin.h"

namespace tav::dialog {

inline constexpr std::size_t template_header_size = 14;
inline constexpr std::size_t template_item_size = 30;
inline constexpr USHORT template_none = 0xFFFF;

struct TemplateItem {
  USHORT status { 0 };
  USHORT children { 0 };
  std::string class_name; // "#7" for a predefined class
  std::string text;
  ULONG style { 0 };
  SHORT x { 0 };
  SHORT y { 0 };
  SHORT cx { 0 };
  SHORT cy { 0 };
  USHORT id { 0 };
  std::optional<ULONG> frame_flags; // a frame's control data
};

struct DialogTemplate {
  USHORT codepage { 0 };
  USHORT status { 0 };
  USHORT focus_item { template_none };
  std::vector<TemplateItem> items; // items[0] is the dialog frame
};

// Parses a template, checking every offset and count against its size.
// Null when anything is out of place; nothing outside the bytes is read.
std::optional<DialogTemplate> parse_dialog_template(const std::uint8_t* bytes, std::size_t size);

}
