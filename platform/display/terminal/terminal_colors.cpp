// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminal_colors.h"

#include <algorithm>

namespace tav::display::terminal {

namespace {

// Reduces cell colours to what a terminal can show, then shares its numbered pairs out among the
// cells. The numbers terminal_look gives go to ColorPairs::assign, which releases the cell's old
// pair and has take find, redefine or borrow one. m_pair_of leads from a combination to its pair,
// m_slots counts the cells holding each pair, and m_cells remembers what to release later.
int index_of(Color color)
{
  return static_cast<int>(color);
}

// Black 0, the dark colours and dark grey 1, light grey and the bright colours
// 2, white 3: enough to tell light-on-dark from dark-on-light.
int brightness(Color color)
{
  int const i = index_of(color);
  if (i == 0)
    return 0;
  if (i <= 6 || i == 8)
    return 1;
  if (i == 15)
    return 3;
  return 2;
}

// Neither black, white nor a grey.
bool chromatic(Color color)
{
  return color != Color::Black && color != Color::LightGray && color != Color::DarkGray && color != Color::White;
}

}

ColorDepth color_depth_for(int colors)
{
  if (colors >= 16)
    return ColorDepth::Sixteen;
  if (colors >= 8)
    return ColorDepth::Eight;
  return ColorDepth::Mono;
}

TerminalLook terminal_look(Color fg, Color bg, ColorDepth depth)
{
  int const f = index_of(fg);
  int const b = index_of(bg);
  switch (depth) {
  case ColorDepth::Sixteen:
    return { f, b, false, false };
  case ColorDepth::Eight:
    // Colour 12 on 9 becomes bold 4 on 1: the foreground's brightness survives as bold, the
    // background's is dropped.
    return { f & 7, b & 7, f >= 8, false };
  case ColorDepth::Mono:
    break;
  }
  // Black on light grey is reversed (2 against 0), white on light grey is not (2 against 3).
  bool const reverse = bg != Color::Black && (chromatic(bg) || brightness(bg) > brightness(fg));
  return { 7, 0, f >= 9, reverse, chromatic(fg) };
}

ColorPairs::ColorPairs(int capacity, cell::CellSize size, int zero_fg, int zero_bg)
    : m_slots(static_cast<size_t>(std::clamp(capacity, 0, max_colors * max_colors)))
{
  m_pair_of.fill(-1);
  // With the defaults this is entry 7 * 16 + 0 = 112, so take finds pair 0 for those colours
  // without spending a slot.
  m_pair_of[static_cast<size_t>(
      std::clamp(zero_fg, 0, max_colors - 1) * max_colors + std::clamp(zero_bg, 0, max_colors - 1))]
      = 0;
  resize(size);
}

int& ColorPairs::cell_pair(cell::CellPoint at)
{
  return m_cells[static_cast<size_t>(at.row) * static_cast<size_t>(m_size.cols) + static_cast<size_t>(at.col)];
}

ColorPairs::Grant ColorPairs::assign(cell::CellPoint at, int fg, int bg)
{
  if (at.col < 0 || at.row < 0 || at.col >= m_size.cols || at.row >= m_size.rows)
    return {};
  fg = std::clamp(fg, 0, max_colors - 1);
  bg = std::clamp(bg, 0, max_colors - 1);
  int& pair = cell_pair(at);
  // Releasing first lets a full table reuse this cell's own pair if no other cell holds it; the
  // same colours again still find their pair, with nothing to define.
  release(pair);
  bool define = false;
  pair = take(fg * max_colors + bg, define);
  return { pair, define };
}

int ColorPairs::take(int combo, bool& define)
{
  int pair = m_pair_of[static_cast<size_t>(combo)];
  if (pair < 0) {
    // Prefer a pair never defined, then the one idle longest.
    auto const idle = std::min_element(m_slots.begin(), m_slots.end(), [](Slot const& a, Slot const& b) {
      if ((a.uses == 0) != (b.uses == 0))
        return a.uses == 0;
      return a.last_use < b.last_use;
    });
    // The table is also empty when the capacity is 0, and then nothing but pair 0 can be given.
    if (idle == m_slots.end() || idle->uses != 0) {
      // A borrowed pair is held like any other, so that it is not redefined
      // under the cell that borrowed it.
      pair = fallback(combo / max_colors, combo % max_colors);
    } else {
      // Without this the old combination would still lead to a pair that now shows other colours.
      if (idle->combo >= 0)
        m_pair_of[static_cast<size_t>(idle->combo)] = -1;
      idle->combo = combo;
      pair = static_cast<int>(idle - m_slots.begin()) + 1;
      m_pair_of[static_cast<size_t>(combo)] = pair;
      define = true;
    }
  }
  // Pair 0 has no slot, so its uses are not counted.
  if (pair > 0) {
    auto& slot = m_slots[static_cast<size_t>(pair - 1)];
    ++slot.uses;
    slot.last_use = ++m_clock;
  }
  return pair;
}

int ColorPairs::fallback(int fg, int bg) const
{
  // Flipping bit 3 swaps 4 and 12, the dark and bright forms of one colour.
  std::optional<int> pair = pair_for(fg ^ 8, bg);
  for (int f = 0; f < max_colors && !pair; ++f)
    pair = pair_for(f, bg);
  return pair.value_or(0);
}

void ColorPairs::release(int pair)
{
  if (pair <= 0)
    return;
  auto& slot = m_slots[static_cast<size_t>(pair - 1)];
  if (slot.uses > 0)
    --slot.uses;
}

void ColorPairs::resize(cell::CellSize size)
{
  size = { std::max(size.cols, 0), std::max(size.rows, 0) };
  std::vector<int> cells(static_cast<size_t>(size.cols) * static_cast<size_t>(size.rows), 0);
  for (int row = 0; row < m_size.rows; ++row) {
    for (int col = 0; col < m_size.cols; ++col) {
      int const pair = cell_pair({ col, row });
      if (col < size.cols && row < size.rows)
        cells[static_cast<size_t>(row) * static_cast<size_t>(size.cols) + static_cast<size_t>(col)] = pair;
      else
        release(pair);
    }
  }
  // The old size must stand until here, because cell_pair finds cells by the old width.
  m_size = size;
  m_cells = std::move(cells);
}

std::optional<int> ColorPairs::pair_for(int fg, int bg) const
{
  if (fg < 0 || bg < 0 || fg >= max_colors || bg >= max_colors)
    return std::nullopt;
  int const pair = m_pair_of[static_cast<size_t>(fg * max_colors + bg)];
  if (pair < 0)
    return std::nullopt;
  return pair;
}

}
