// SPDX-License-Identifier: MIT
#include "bench/headlines_screen.h"

namespace tav::bench {

namespace {

// Finds a list on the emulated screen by its top text and scroll bar glyphs, then reads rows
// relative to it. find_list comes first: highlighted_slot and row_shows rely on the position and
// background it stored, which hold only while the list stays where it was.
bool cell_is(e2e::PtyTerminal const& term, int col, int row, std::u32string const& glyph)
{
  return col >= 0 && col < term.cols() && row >= 0 && row < term.rows() && term.cell(col, row).chars == glyph;
}

std::string row_slice(e2e::PtyTerminal const& term, int row, int col, std::size_t chars)
{
  std::string text;
  for (int c = col; c < term.cols() && text.size() < chars; ++c) {
    auto const cell = term.cell(c, row);
    text += cell.chars.empty() ? std::string(" ") : cell.text();
  }
  return text;
}

}

std::optional<ListView> find_list(e2e::PtyTerminal const& term, std::string const& top_text, int width)
{
  auto const at = term.find(top_text.substr(0, 40));
  if (!at)
    return std::nullopt;
  ListView view;
  view.top_row = at->row;
  view.text_col = at->col;
  view.bar_col = at->col + width;
  if (!cell_is(term, view.bar_col, view.top_row, U"▲"))
    return std::nullopt;
  // Only track or thumb may lie between the arrows. An up arrow on row 5 and a down arrow on row
  // 14 give 10 rows.
  for (int row = view.top_row + 1; row < term.rows(); ++row) {
    if (cell_is(term, view.bar_col, row, U"▼")) {
      view.rows = row - view.top_row + 1;
      // The top item sets the normal background, so it must not be the highlighted one at this
      // moment.
      view.normal_bg = term.cell(view.text_col, view.top_row).bg;
      return view;
    }
    if (!cell_is(term, view.bar_col, row, U"░") && !cell_is(term, view.bar_col, row, U"█"))
      return std::nullopt;
  }
  return std::nullopt;
}

int highlighted_slot(e2e::PtyTerminal const& term, ListView const& view)
{
  for (int slot = 0; slot < view.rows; ++slot) {
    if (term.cell(view.text_col, view.top_row + slot).bg != view.normal_bg)
      return slot;
  }
  return -1;
}

bool row_shows(e2e::PtyTerminal const& term, ListView const& view, int slot, std::string const& text, std::size_t chars)
{
  return row_slice(term, view.top_row + slot, view.text_col, chars) == text.substr(0, chars);
}

}
