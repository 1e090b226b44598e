// SPDX-License-Identifier: MIT
// The output side of the terminal presenter: cells into curses' screen.
#include <curses.h>

#include <algorithm>
#include <utility>

#include "platform/display/codepage/code_page.h"
#include "platform/display/terminal/terminal_presenter.h"

namespace tav::display::terminal {

namespace {

using codepage::LineGlyph;

// The alternate character set's stand-in for a line glyph; curses gives its
// ASCII fallback where the terminal has no such set.
chtype line_character(LineGlyph glyph)
{
  switch (glyph) {
  case LineGlyph::None:
    return 0;
  case LineGlyph::VLine:
    return ACS_VLINE;
  case LineGlyph::HLine:
    return ACS_HLINE;
  case LineGlyph::UpperLeft:
    return ACS_ULCORNER;
  case LineGlyph::UpperRight:
    return ACS_URCORNER;
  case LineGlyph::LowerLeft:
    return ACS_LLCORNER;
  case LineGlyph::LowerRight:
    return ACS_LRCORNER;
  case LineGlyph::LeftTee:
    return ACS_LTEE;
  case LineGlyph::RightTee:
    return ACS_RTEE;
  case LineGlyph::TopTee:
    return ACS_TTEE;
  case LineGlyph::BottomTee:
    return ACS_BTEE;
  case LineGlyph::Plus:
    return ACS_PLUS;
  case LineGlyph::Board:
    return ACS_CKBOARD;
  case LineGlyph::Block:
    return ACS_BLOCK;
  case LineGlyph::UpArrow:
    return ACS_UARROW;
  case LineGlyph::DownArrow:
    return ACS_DARROW;
  case LineGlyph::RightArrow:
    return ACS_RARROW;
  case LineGlyph::LeftArrow:
    return ACS_LARROW;
  case LineGlyph::Bullet:
    return ACS_BULLET;
  case LineGlyph::Diamond:
    return ACS_DIAMOND;
  case LineGlyph::Degree:
    return ACS_DEGREE;
  case LineGlyph::PlusMinus:
    return ACS_PLMINUS;
  }
  return 0;
}

// Whether curses already holds a space with no attributes on pair 0 at the
// cell: what a blank cell is drawn as wherever its look is pair 0's.
bool holds_plain_blank(cell::CellPoint at)
{
  cchar_t held {};
  if (mvwin_wch(stdscr, at.row, at.col, &held) == ERR)
    return false;
  wchar_t text[CCHARW_MAX + 1] {};
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (getcchar(&held, text, &attributes, &pair, nullptr) == ERR)
    return false;
  return text[0] == L' ' && text[1] == L'\0' && pair == 0 && (attributes & A_ATTRIBUTES & ~A_COLOR) == A_NORMAL;
}

}

void TerminalPresenter::present(cell::CellSurface& surface)
{
  if (m_state != State::Open || m_input == Input::Gone) {
    surface.clear_dirty();
    return;
  }
  int const rows = std::min(surface.size().rows, m_size.rows);
  int const cols = std::min(surface.size().cols, m_size.cols);
  // A dirty span runs from the first changed cell of a row to the last, and
  // the whole surface is dirty after a resize or a repaint, so most of what
  // it covers is often blank cells over blanks curses already holds (a fresh
  // 200x60 screen is all of them but a few hundred). Drawing such a cell
  // changes neither curses' screen nor the pair bookkeeping, and skipping it
  // saves a fifth of the program's start-up work on a large terminal.
  cell::Cell const blank;
  TerminalLook const blank_look = terminal_look(blank.fg, blank.bg, m_depth);
  bool const blank_is_plain_pair_zero = !blank_look.bold && !blank_look.reverse && !blank_look.underline
      && (m_depth == ColorDepth::Mono || m_pairs.pair_for(blank_look.fg, blank_look.bg) == 0);
  // A block of moved cells is drawn whole as it now is: curses compares
  // its lines with the terminal's and, finding them moved (idlok), moves
  // them there with the terminal's own scroll (a scrolling region and an
  // index) before it sends the cells that still differ.
  for (auto const& move : surface.moves()) {
    for (int row = move.first_row; row < std::min(move.end_row, rows); ++row)
      for (int col = move.first_col; col < std::min(move.end_col, cols); ++col)
        draw_cell({ col, row }, surface.at(col, row));
  }
  for (int row = 0; row < rows; ++row) {
    auto const span = surface.dirty_span(row);
    int const last = std::min(span.last, cols - 1);
    for (int col = std::max(span.first, 0); col <= last; ++col) {
      cell::Cell const cell = surface.at(col, row);
      if (blank_is_plain_pair_zero && cell == blank
          && (known_plain_blank({ col, row }) || holds_plain_blank({ col, row })))
        continue;
      draw_cell({ col, row }, cell);
    }
  }
  // The frame's last move takes the cursor onto the focus.
  cell::CellPoint const cursor = surface.cursor();
  if (rows > 0 && cols > 0)
    wmove(stdscr, std::clamp(cursor.row, 0, rows - 1), std::clamp(cursor.col, 0, cols - 1));
  wnoutrefresh(stdscr);
  doupdate();
  surface.clear_dirty();
  if (!m_presented) {
    // Curses has just emptied its buffer: the start-up's sequences follow
    // the first frame in the same burst.
    m_presented = true;
    write_all(std::exchange(m_pending, {}));
  }
}

bool TerminalPresenter::known_plain_blank(cell::CellPoint at) const
{
  if (at.row < 0 || at.row >= static_cast<int>(m_drawn.size()))
    return false;
  auto const& drawn = m_drawn[static_cast<std::size_t>(at.row)];
  return drawn.empty() || at.col < drawn.first || at.col > drawn.last;
}

void TerminalPresenter::draw_cell(cell::CellPoint at, cell::Cell cell)
{
  if (at.row >= 0 && at.row < static_cast<int>(m_drawn.size())) {
    auto& drawn = m_drawn[static_cast<std::size_t>(at.row)];
    if (drawn.empty())
      drawn = { at.col, at.col };
    else
      drawn = { std::min(drawn.first, at.col), std::max(drawn.last, at.col) };
  }
  TerminalLook const look = terminal_look(cell.fg, cell.bg, m_depth);
  int pair = 0;
  if (m_depth != ColorDepth::Mono) {
    auto const grant = m_pairs.assign(at, look.fg, look.bg);
    if (grant.define)
      init_pair(static_cast<short>(grant.pair), static_cast<short>(look.fg), static_cast<short>(look.bg));
    pair = grant.pair;
  }
  attr_t const attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL)
      | (look.underline || cell.underline ? A_UNDERLINE : A_NORMAL);

  // The last cell of the screen is stored even though curses reports that the
  // cursor cannot move past it, so the results are not checked.
  if (m_encoding == TextEncoding::Utf8 && m_narrow_glyph[cell.byte]) {
    wchar_t const text[2] { static_cast<wchar_t>(codepage::unicode_glyph(cell.byte)), L'\0' };
    cchar_t shown {};
    setcchar(&shown, text, attributes, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, at.row, at.col, &shown);
    return;
  }
  if (std::uint8_t const local = m_encoding == TextEncoding::Ascii ? m_local_glyph[cell.byte] : 0; local >= 0x80) {
    mvwaddch(stdscr, at.row, at.col, chtype { local } | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
    return;
  }
  chtype shown = m_encoding == TextEncoding::Ascii ? line_character(codepage::line_glyph(cell.byte)) : 0;
  if (shown == 0)
    shown = static_cast<unsigned char>(codepage::ascii_glyph(cell.byte));
  mvwaddch(stdscr, at.row, at.col, shown | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
}

}
