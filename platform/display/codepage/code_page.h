// SPDX-License-Identifier: MIT
// Code page 850, the character set of every string in the window system, as
// glyphs a terminal can show. Every byte has exactly one single-width glyph:
// the control bytes 0x00-0x1F and 0x7F take the PC character set's pictures
// (0x0D is a note, 0x1B an arrow), so no byte ever acts as a control.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tav::display::codepage {

// The Unicode character that shows the byte in a UTF-8 terminal.
char32_t unicode_glyph(std::uint8_t byte);

// The byte whose glyph the character is, if any (a character typed or
// pasted). Where two bytes share a glyph the higher one wins: the low bytes
// only borrow pictures for controls.
std::optional<std::uint8_t> byte_of_glyph(char32_t glyph);

// Appends the character in UTF-8.
void append_utf8(std::string& out, char32_t c);

// A printable ASCII look-alike (0x20-0x7E) for terminals without UTF-8.
char ascii_glyph(std::uint8_t byte);

// The line-drawing character that stands for the byte where the terminal has
// no UTF-8 but does have the alternate character set; None for the others.
enum class LineGlyph : std::uint8_t {
  None,
  VLine,
  HLine,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  LeftTee,
  RightTee,
  TopTee,
  BottomTee,
  Plus,
  Board,
  Block,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  Bullet,
  Diamond,
  Degree,
  PlusMinus,
};
LineGlyph line_glyph(std::uint8_t byte);

}
