// SPDX-License-Identifier: MIT
#include "bench/svg_screen.h"

#include <array>
#include <cstdio>
#include <vector>

namespace tav::bench {

namespace {

// Draws a terminal's cells as SVG in two passes over the grid, first the background rectangles and
// then the text. Both passes resolve each cell through look_of, which turns its colours into RGB
// and applies reverse video, and both gather neighbouring cells of one look into a run. Positions
// come straight from the grid: column 10 of row 2 has its corner at x = 90, y = 36.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kFontSize = 15;
// From the top of a cell to the text's baseline.
constexpr int kBaseline = 14;

constexpr std::array<Rgb, 16> kPalette { {
    { 0x00, 0x00, 0x00 },
    { 0xc2, 0x36, 0x21 },
    { 0x25, 0xbc, 0x24 },
    { 0xad, 0xad, 0x27 },
    { 0x1c, 0x3f, 0xb8 },
    { 0xb1, 0x41, 0xb1 },
    { 0x27, 0xad, 0xad },
    { 0xcb, 0xcc, 0xcd },
    { 0x6e, 0x6e, 0x6e },
    { 0xf0, 0x52, 0x4f },
    { 0x49, 0xe0, 0x4a },
    { 0xf6, 0xe7, 0x4c },
    { 0x5a, 0x7c, 0xf5 },
    { 0xe3, 0x5b, 0xe3 },
    { 0x3f, 0xe0, 0xe5 },
    { 0xff, 0xff, 0xff },
} };

std::string hex(Rgb c)
{
  // Exactly enough: the hash sign, six hex digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

// Serves both attribute values and element content, which is why quotes are escaped as well as
// markup characters. Other bytes, including those of multi-byte UTF-8 characters, are copied as
// they are.
void append_escaped(std::string& out, std::string const& text)
{
  for (char const c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
}

struct Look {
  Rgb fg;
  Rgb bg;
  bool bold = false;
  bool underline = false;
};

Look look_of(e2e::CellInfo const& cell)
{
  Look look { shown_colour(cell.fg, true), shown_colour(cell.bg, false), cell.bold, cell.underline };
  // Swapped only after the defaults are resolved for their own roles: a reversed cell in default
  // colours gets palette 0 on palette 7.
  if (cell.reverse)
    std::swap(look.fg, look.bg);
  return look;
}

bool is_blank(e2e::CellInfo const& cell)
{
  return cell.chars.empty() || cell.chars == U" ";
}

}

Rgb shown_colour(e2e::Colour const& colour, bool foreground)
{
  switch (colour.kind) {
  case e2e::Colour::Kind::Default:
    return kPalette[foreground ? 7 : 0];
  case e2e::Colour::Kind::Rgb:
    return { colour.red, colour.green, colour.blue };
  case e2e::Colour::Kind::Indexed:
    break;
  }
  int const i = colour.index;
  if (i < 16)
    return kPalette[static_cast<std::size_t>(i)];
  if (i < 232) {
    auto level = [](int v) { return static_cast<std::uint8_t>(v == 0 ? 0 : 55 + 40 * v); };
    // The offset is a three-digit number in base 6, for red, green and blue. Index 208 gives 192,
    // digits 5, 2, 0, and so levels 255, 135, 0.
    int const c = i - 16;
    return { level(c / 36), level(c / 6 % 6), level(c % 6) };
  }
  // The ramp runs from 8 at index 232 to 238 at index 255, so it holds neither pure black nor pure
  // white.
  auto const grey = static_cast<std::uint8_t>(8 + 10 * (i - 232));
  return { grey, grey, grey };
}

std::string screen_svg(e2e::PtyTerminal const& term, std::string const& label)
{
  int const cols = term.cols();
  int const rows = term.rows();
  Rgb const page = kPalette[0];
  std::string out;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(cols * kCellWidth) + "\" height=\""
      + std::to_string(rows * kCellHeight) + "\" viewBox=\"0 0 " + std::to_string(cols * kCellWidth) + " "
      + std::to_string(rows * kCellHeight) + "\" role=\"img\" aria-label=\"";
  append_escaped(out, label);
  out += "\">\n<title>";
  append_escaped(out, label);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"" + hex(page) + "\"/>\n";

  // Backgrounds first, so that no rectangle covers text drawn before it; runs
  // of the page colour are already drawn.
  for (int row = 0; row < rows; ++row) {
    int col = 0;
    while (col < cols) {
      Rgb const bg = look_of(term.cell(col, row)).bg;
      // A run holds at least its own first cell, so the loop moves on even where every cell
      // differs.
      int end = col + 1;
      while (end < cols && look_of(term.cell(end, row)).bg == bg)
        ++end;
      if (!(bg == page))
        out += "<rect x=\"" + std::to_string(col * kCellWidth) + "\" y=\"" + std::to_string(row * kCellHeight)
            + "\" width=\"" + std::to_string((end - col) * kCellWidth) + "\" height=\"" + std::to_string(kCellHeight)
            + "\" fill=\"" + hex(bg) + "\"/>\n";
      col = end;
    }
  }

  // Without xml:space, a viewer would collapse the consecutive blanks kept inside a run, and the
  // words after them would shift.
  out += "<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace\" font-size=\""
      + std::to_string(kFontSize) + "\" xml:space=\"preserve\">\n";
  for (int row = 0; row < rows; ++row) {
    int col = 0;
    while (col < cols) {
      e2e::CellInfo const first = term.cell(col, row);
      // A run starts only on a cell with a visible character of its own, so empty stretches of the
      // screen produce no text element.
      if (is_blank(first) || first.continuation) {
        ++col;
        continue;
      }
      Look const look = look_of(first);
      // A blank takes any foreground, so a run goes on over the spaces
      // between words; the run ends at its last visible character.
      std::string text;
      int end = col;
      int last_shown = col;
      std::string pending_blanks;
      for (; end < cols; ++end) {
        e2e::CellInfo const cell = term.cell(end, row);
        if (cell.continuation)
          continue;
        if (is_blank(cell)) {
          // Blanks are held back until a visible character of the same look follows. Those at the
          // end of a run are dropped, and neither the text nor its length includes them.
          pending_blanks += ' ';
          continue;
        }
        Look const other = look_of(cell);
        // The background is not compared: the rectangles already show it, so one text element can
        // cross several of them.
        if (!(other.fg == look.fg) || other.bold != look.bold || other.underline != look.underline)
          break;
        text += pending_blanks;
        pending_blanks.clear();
        text += cell.text();
        last_shown = end;
      }
      // Setting textLength makes the viewer fit the run to its cells even if a fallback font has
      // another advance width. A run over columns 10 to 13 is 4 cells, or 36 units, wide.
      int const cells = last_shown - col + 1;
      out += "<text x=\"" + std::to_string(col * kCellWidth) + "\" y=\"" + std::to_string(row * kCellHeight + kBaseline)
          + "\" textLength=\"" + std::to_string(cells * kCellWidth) + "\" fill=\"" + hex(look.fg) + "\""
          + (look.bold ? " font-weight=\"bold\"" : "") + (look.underline ? " text-decoration=\"underline\"" : "") + ">";
      append_escaped(out, text);
      out += "</text>\n";
      // Resumes just after the last character drawn, not at end, so skipped blanks are looked at
      // again and the cell that broke the run starts the next one. The first cell always matches
      // its own look, so col advances.
      col = last_shown + 1;
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

}
