// SPDX-License-Identifier: MIT
// Generated once from the code page 850 character set and the PC glyphs of
// the control bytes; edit by hand from here on.
#include "platform/display/codepage/code_page.h"

#include <algorithm>

namespace tav::display::codepage {

namespace {

// Translates between code page bytes and what a terminal can show, through three tables indexed by
// the byte: Unicode characters, ASCII look-alikes and line-drawing glyphs. Each table has an entry
// for all 256 byte values, so the forward lookups need no range check and cannot fail. The way
// back, from a character to a byte, searches a sorted copy of the Unicode table that is built on
// first use, so an edit to that table changes both directions. The UTF-8 encoder stands apart from
// the tables and takes any character.
constexpr std::array<char32_t, 256> k_unicode {
  0x0020,
  0x263A,
  0x263B,
  0x2665,
  0x2666,
  0x2663,
  0x2660,
  0x2022,
  0x25D8,
  0x25CB,
  0x25D9,
  0x2642,
  0x2640,
  0x266A,
  0x266B,
  0x263C,
  0x25BA,
  0x25C4,
  0x2195,
  0x203C,
  0x00B6,
  0x00A7,
  0x25AC,
  0x21A8,
  0x2191,
  0x2193,
  0x2192,
  0x2190,
  0x221F,
  0x2194,
  0x25B2,
  0x25BC,
  0x0020,
  0x0021,
  0x0022,
  0x0023,
  0x0024,
  0x0025,
  0x0026,
  0x0027,
  0x0028,
  0x0029,
  0x002A,
  0x002B,
  0x002C,
  0x002D,
  0x002E,
  0x002F,
  0x0030,
  0x0031,
  0x0032,
  0x0033,
  0x0034,
  0x0035,
  0x0036,
  0x0037,
  0x0038,
  0x0039,
  0x003A,
  0x003B,
  0x003C,
  0x003D,
  0x003E,
  0x003F,
  0x0040,
  0x0041,
  0x0042,
  0x0043,
  0x0044,
  0x0045,
  0x0046,
  0x0047,
  0x0048,
  0x0049,
  0x004A,
  0x004B,
  0x004C,
  0x004D,
  0x004E,
  0x004F,
  0x0050,
  0x0051,
  0x0052,
  0x0053,
  0x0054,
  0x0055,
  0x0056,
  0x0057,
  0x0058,
  0x0059,
  0x005A,
  0x005B,
  0x005C,
  0x005D,
  0x005E,
  0x005F,
  0x0060,
  0x0061,
  0x0062,
  0x0063,
  0x0064,
  0x0065,
  0x0066,
  0x0067,
  0x0068,
  0x0069,
  0x006A,
  0x006B,
  0x006C,
  0x006D,
  0x006E,
  0x006F,
  0x0070,
  0x0071,
  0x0072,
  0x0073,
  0x0074,
  0x0075,
  0x0076,
  0x0077,
  0x0078,
  0x0079,
  0x007A,
  0x007B,
  0x007C,
  0x007D,
  0x007E,
  0x2302,
  0x00C7,
  0x00FC,
  0x00E9,
  0x00E2,
  0x00E4,
  0x00E0,
  0x00E5,
  0x00E7,
  0x00EA,
  0x00EB,
  0x00E8,
  0x00EF,
  0x00EE,
  0x00EC,
  0x00C4,
  0x00C5,
  0x00C9,
  0x00E6,
  0x00C6,
  0x00F4,
  0x00F6,
  0x00F2,
  0x00FB,
  0x00F9,
  0x00FF,
  0x00D6,
  0x00DC,
  0x00F8,
  0x00A3,
  0x00D8,
  0x00D7,
  0x0192,
  0x00E1,
  0x00ED,
  0x00F3,
  0x00FA,
  0x00F1,
  0x00D1,
  0x00AA,
  0x00BA,
  0x00BF,
  0x00AE,
  0x00AC,
  0x00BD,
  0x00BC,
  0x00A1,
  0x00AB,
  0x00BB,
  0x2591,
  0x2592,
  0x2593,
  0x2502,
  0x2524,
  0x00C1,
  0x00C2,
  0x00C0,
  0x00A9,
  0x2563,
  0x2551,
  0x2557,
  0x255D,
  0x00A2,
  0x00A5,
  0x2510,
  0x2514,
  0x2534,
  0x252C,
  0x251C,
  0x2500,
  0x253C,
  0x00E3,
  0x00C3,
  0x255A,
  0x2554,
  0x2569,
  0x2566,
  0x2560,
  0x2550,
  0x256C,
  0x00A4,
  0x00F0,
  0x00D0,
  0x00CA,
  0x00CB,
  0x00C8,
  0x0131,
  0x00CD,
  0x00CE,
  0x00CF,
  0x2518,
  0x250C,
  0x2588,
  0x2584,
  0x00A6,
  0x00CC,
  0x2580,
  0x00D3,
  0x00DF,
  0x00D4,
  0x00D2,
  0x00F5,
  0x00D5,
  0x00B5,
  0x00FE,
  0x00DE,
  0x00DA,
  0x00DB,
  0x00D9,
  0x00FD,
  0x00DD,
  0x00AF,
  0x00B4,
  0x2010,
  0x00B1,
  0x2017,
  0x00BE,
  0x00B6,
  0x00A7,
  0x00F7,
  0x00B8,
  0x00B0,
  0x00A8,
  0x00B7,
  0x00B9,
  0x00B3,
  0x00B2,
  0x25A0,
  0x00A0,
};

// The extra element holds the literal's terminating null. Position in the string is the byte
// value, so inserting or removing one character shifts the look-alike of every byte after it.
constexpr std::array<char, 257> k_ascii { " @@******o******><|!PS_|^v><L-^v !\"#$%&'()*+,-./0123456789:;<=>?"
                                          "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
                                          "CueaaaaceeeiiiAAEeEooouuyOUoLOxfaiounNao?R-11!<>###|+AAAC+|++cY+"
                                          "++++-+aA+++++-+*dDEEEiIII++##|I#OsOOoOupPUUUyY  -+ 3PS/ o .132# " };

constexpr std::array<LineGlyph, 256> make_line_glyphs()
{
  std::array<LineGlyph, 256> table {};
  table[0x04] = LineGlyph::Diamond;
  table[0x07] = LineGlyph::Bullet;
  table[0x10] = LineGlyph::RightArrow;
  table[0x11] = LineGlyph::LeftArrow;
  table[0x18] = LineGlyph::UpArrow;
  table[0x19] = LineGlyph::DownArrow;
  table[0x1A] = LineGlyph::RightArrow;
  table[0x1B] = LineGlyph::LeftArrow;
  table[0x1E] = LineGlyph::UpArrow;
  table[0x1F] = LineGlyph::DownArrow;
  table[0xB0] = LineGlyph::Board;
  table[0xB1] = LineGlyph::Board;
  table[0xB2] = LineGlyph::Board;
  table[0xB3] = LineGlyph::VLine;
  // A tee is named for the side of the box it sits on, not for the way its arm points: this byte's
  // character, U+2524, has its arm to the left and closes a right edge.
  table[0xB4] = LineGlyph::RightTee;
  table[0xB9] = LineGlyph::RightTee;
  table[0xBA] = LineGlyph::VLine;
  table[0xBB] = LineGlyph::UpperRight;
  table[0xBC] = LineGlyph::LowerRight;
  table[0xBF] = LineGlyph::UpperRight;
  table[0xC0] = LineGlyph::LowerLeft;
  table[0xC1] = LineGlyph::BottomTee;
  table[0xC2] = LineGlyph::TopTee;
  table[0xC3] = LineGlyph::LeftTee;
  table[0xC4] = LineGlyph::HLine;
  table[0xC5] = LineGlyph::Plus;
  table[0xC8] = LineGlyph::LowerLeft;
  table[0xC9] = LineGlyph::UpperLeft;
  table[0xCA] = LineGlyph::BottomTee;
  table[0xCB] = LineGlyph::TopTee;
  table[0xCC] = LineGlyph::LeftTee;
  table[0xCD] = LineGlyph::HLine;
  table[0xCE] = LineGlyph::Plus;
  table[0xD9] = LineGlyph::LowerRight;
  table[0xDA] = LineGlyph::UpperLeft;
  table[0xDB] = LineGlyph::Block;
  table[0xF1] = LineGlyph::PlusMinus;
  table[0xF8] = LineGlyph::Degree;
  table[0xFE] = LineGlyph::Bullet;
  return table;
}

// Built at compile time, so a lookup does not depend on the order in which static objects are
// initialised.
constexpr auto k_line_glyphs = make_line_glyphs();

}

char32_t unicode_glyph(std::uint8_t byte)
{
  return k_unicode[byte];
}

// Finds the character by binary search in an inverse table sorted by glyph, and returns nothing
// when no byte has it.
std::optional<std::uint8_t> byte_of_glyph(char32_t glyph)
{
  struct GlyphByte {
    char32_t glyph;
    std::uint8_t byte;
  };
  // Built once, on the first call; the language makes that initialisation happen once even when
  // several threads call together.
  static auto const table = [] {
    std::array<GlyphByte, 255> entries {};
    // Byte 0 is left out: its glyph is the space, which belongs to 0x20. Hence 255 entries, with
    // byte 1 at index 0.
    for (unsigned byte = 1; byte < 256; ++byte)
      entries[byte - 1] = { k_unicode[byte], static_cast<std::uint8_t>(byte) };
    std::sort(entries.begin(), entries.end(), [](GlyphByte const& a, GlyphByte const& b) {
      // Among equal glyphs the higher byte sorts first, and lower_bound stops at the first match.
      // U+00B6 stands at both 0x14 and 0xF4, so it gives 0xF4.
      return a.glyph != b.glyph ? a.glyph < b.glyph : a.byte > b.byte;
    });
    return entries;
  }();
  auto it = std::lower_bound(
      table.begin(), table.end(), glyph, [](GlyphByte const& entry, char32_t value) { return entry.glyph < value; });
  // lower_bound yields the first entry not below the glyph, which may be a larger one or the end,
  // so equality is checked here.
  if (it == table.end() || it->glyph != glyph)
    return std::nullopt;
  return it->byte;
}

// Picks the sequence length from the size of the value, then writes the lead byte and the six-bit
// groups, highest first.
void append_utf8(std::string& out, char32_t c)
{
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes hold 11 bits: U+00E9 has 3 above its low six bits and 0x29 in them, giving C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes hold 16 bits: U+2502 splits into 0x2, 0x14 and 0x02, giving E2 94 82.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // No glyph of the table is this large, so only characters from elsewhere come here.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char ascii_glyph(std::uint8_t byte)
{
  return k_ascii[byte];
}

LineGlyph line_glyph(std::uint8_t byte)
{
  return k_line_glyphs[byte];
}

}
