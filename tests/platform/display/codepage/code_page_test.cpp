// SPDX-License-Identifier: MIT
// The one byte-to-glyph table: every byte has a glyph that is printable and
// single, no two printable bytes share one, the control bytes take the PC
// pictures, and the look-alikes and line glyphs never fall back to a control.
// And the escaping of outside bytes for a message line.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/shown_bytes.h"

namespace {

using tav::display::codepage::ascii_glyph;
using tav::display::codepage::line_glyph;
using tav::display::codepage::LineGlyph;
using tav::display::codepage::shown_escaped;
using tav::display::codepage::unicode_glyph;

TEST(CodePage, EveryByteHasOneGlyphThatActsAsNoControl)
{
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    auto const byte = static_cast<std::uint8_t>(b);
    char32_t const g = unicode_glyph(byte);
    // No C0 or C1 control, no DEL, no surrogate or non-character.
    EXPECT_GE(g, U' ') << b;
    EXPECT_FALSE(g >= 0x7F && g <= 0x9F) << b;
    EXPECT_FALSE(g >= 0xD800 && g <= 0xDFFF) << b;
    EXPECT_LT(g, 0x10000u) << b;
    // Blanks and the two pictures that code page 850 has as characters too
    // are shared: 0x00, 0x20 and 0xFF (the no-break space) look alike, and
    // 0x14 and 0x15 are the pilcrow and the section sign of 0xF4 and 0xF5.
    // Every other byte is a character of its own.
    bool const shared = b == 0x00 || b == 0xFF || b == 0xF4 || b == 0xF5;
    if (!shared) {
      EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " shares its glyph";
    }
    char const a = ascii_glyph(byte);
    EXPECT_GE(a, ' ') << b;
    EXPECT_LE(a, '~') << b;
  }
}

TEST(CodePage, KnownGlyphs)
{
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  Case const cases[] = {
    { 0x00, U' ' },
    { 0x01, U'\u263A' },
    { 0x0A, U'\u25D9' },
    { 0x0D, U'\u266A' },
    { 0x1A, U'\u2192' },
    { 0x1B, U'\u2190' },
    { 0x41, U'A' },
    { 0x7F, U'\u2302' },
    { 0x82, U'\u00E9' },
    { 0x9B, U'\u00F8' },
    { 0xC9, U'\u2554' },
    { 0xCD, U'\u2550' },
    { 0xDB, U'\u2588' },
    { 0xD5, U'\u0131' },
    { 0x9F, U'\u0192' },
  };
  for (auto const& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(unicode_glyph(c.byte)), static_cast<std::uint32_t>(c.glyph))
        << "byte 0x" << std::hex << int { c.byte };
  EXPECT_EQ(ascii_glyph('A'), 'A');
  EXPECT_EQ(ascii_glyph(0x82), 'e');
}

TEST(CodePage, LineGlyphsOnlyForDrawingBytes)
{
  EXPECT_EQ(line_glyph(0xC9), LineGlyph::UpperLeft);
  EXPECT_EQ(line_glyph(0xBA), LineGlyph::VLine);
  EXPECT_EQ(line_glyph(0xCD), LineGlyph::HLine);
  for (int b = 0x20; b < 0x7F; ++b)
    EXPECT_EQ(line_glyph(static_cast<std::uint8_t>(b)), LineGlyph::None) << b;
}

TEST(ShownBytes, OnlyPrintableAsciiStandsAsItIs)
{
  struct Case {
    std::string in;
    std::string out;
  };
  Case const cases[] = {
    { "xterm-256color", "xterm-256color" },
    { "", "" },
    { std::string("a\x1b[2Jb", 6), "a\\x1b[2Jb" },
    { "back\\slash", "back\\x5cslash" },
    { std::string("\x00\x7F\x9B\xFF", 4), "\\x00\\x7f\\x9b\\xff" },
    { "tab\there\r\n", "tab\\x09here\\x0d\\x0a" },
  };
  for (auto const& c : cases)
    EXPECT_EQ(shown_escaped(c.in), c.out);
}

}
