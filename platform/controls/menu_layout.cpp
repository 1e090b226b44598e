#include "platform/controls/menu_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/core/window_manager.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

using core::cell_height;
using core::cell_width;
using core::Rect;

namespace {

constexpr LONG menu_fg = CLR_BACKGROUND;
constexpr LONG menu_bg = CLR_NEUTRAL;
constexpr LONG mnemonic_fg = CLR_RED;
constexpr LONG selected_fg = CLR_WHITE;
constexpr LONG selected_bg = CLR_BACKGROUND;
constexpr LONG disabled_fg = CLR_DARKGRAY;

}

MenuState* menu_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<MenuState>(window);
}

// Columns of each bar item: one space either side of its label.
LONG bar_item_col(MenuState const& s, int index)
{
  LONG col = 0;
  for (int i = 0; i < index; ++i)
    col += static_cast<LONG>(s.entries[static_cast<std::size_t>(i)].label.size()) + 2;
  return col;
}

int bar_item_at(MenuState const& s, LONG col)
{
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    LONG const start = bar_item_col(s, i);
    if (col >= start && col < start + static_cast<LONG>(s.entries[static_cast<std::size_t>(i)].label.size()) + 2)
      return i;
  }
  return -1;
}

LONG popup_inner_cols(MenuState const& s)
{
  std::size_t label = 0;
  std::size_t key = 0;
  for (auto const& e : s.entries) {
    label = std::max(label, e.label.size());
    key = std::max(key, e.key.size());
  }
  return static_cast<LONG>(label + (key ? key + 3 : 0) + 2);
}

int step(MenuState const& s, int from, int direction)
{
  int const n = static_cast<int>(s.entries.size());
  for (int k = 1; k <= n; ++k) {
    int const i = ((from + direction * k) % n + n) % n;
    if (s.entries[static_cast<std::size_t>(i)].selectable())
      return i;
  }
  return -1;
}

int find_mnemonic(MenuState const& s, char ch)
{
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    auto const& e = s.entries[static_cast<std::size_t>(i)];
    if (e.selectable() && e.mnemonic_char() && std::tolower(e.mnemonic_char()) == std::tolower(ch))
      return i;
  }
  return -1;
}

int popup_item_at(HWND hwnd, MenuState const& s, LONG x, LONG y)
{
  auto* window = core::find_window(hwnd);
  if (!Rect { cell_width, cell_height, window->rect.width() - cell_width, window->rect.height() - cell_height }
           .contains(x, y))
    return -1;
  int const row = static_cast<int>((window->rect.height() - 1 - y) / cell_height) - 1;
  return row >= 0 && row < static_cast<int>(s.entries.size()) ? row : -1;
}

void paint_bar(HWND hwnd, MenuState const& s)
{
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  auto* window = core::find_window(hwnd);
  gpi::fill_rect(hps, { 0, 0, window->rect.width(), window->rect.height() }, ' ', menu_fg, menu_bg);
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    auto const& e = s.entries[static_cast<std::size_t>(i)];
    bool const sel = s.active && i == s.selected;
    LONG const fg = sel ? selected_fg : menu_fg;
    LONG const bg = sel ? selected_bg : menu_bg;
    LONG const x = bar_item_col(s, i) * cell_width;
    gpi::draw_cells(hps, x, 0, " " + e.label + " ", fg, bg);
    if (e.mnemonic >= 0)
      gpi::draw_cells(hps, x + (e.mnemonic + 1) * cell_width, 0,
          std::string(1, e.label[static_cast<std::size_t>(e.mnemonic)]), sel ? CLR_YELLOW : mnemonic_fg, bg);
  }
  WinEndPaint(hps);
}

void paint_popup(HWND hwnd, MenuState const& s)
{
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  auto* window = core::find_window(hwnd);
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  LONG const inner = popup_inner_cols(s);
  auto row_y = [&](int row) { return h - (row + 1) * cell_height; };
  std::string const horizontal(static_cast<std::size_t>(inner), '\xC4');
  gpi::draw_cells(hps, 0, row_y(0), "\xDA" + horizontal + "\xBF", menu_fg, menu_bg);
  gpi::draw_cells(
      hps, 0, row_y(static_cast<int>(s.entries.size()) + 1), "\xC0" + horizontal + "\xD9", menu_fg, menu_bg);
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    auto const& e = s.entries[static_cast<std::size_t>(i)];
    LONG const y = row_y(i + 1);
    if (e.style & MIS_SEPARATOR) {
      gpi::draw_cells(hps, 0, y, "\xC3" + horizontal + "\xB4", menu_fg, menu_bg);
      continue;
    }
    bool const sel = i == s.selected;
    LONG const fg = !e.selectable() ? disabled_fg : sel ? selected_fg : menu_fg;
    LONG const bg = sel ? selected_bg : menu_bg;
    std::string line(static_cast<std::size_t>(inner), ' ');
    line.replace(1, e.label.size(), e.label);
    if (!e.key.empty())
      line.replace(static_cast<std::size_t>(inner) - 1 - e.key.size(), e.key.size(), e.key);
    gpi::draw_cells(hps, 0, y, "\xB3", menu_fg, menu_bg);
    gpi::draw_cells(hps, cell_width, y, line, fg, bg);
    gpi::draw_cells(hps, w - cell_width, y, "\xB3", menu_fg, menu_bg);
    if (e.mnemonic >= 0 && e.selectable())
      gpi::draw_cells(hps, (e.mnemonic + 2) * cell_width, y,
          std::string(1, e.label[static_cast<std::size_t>(e.mnemonic)]), sel ? CLR_YELLOW : mnemonic_fg, bg);
  }
  WinEndPaint(hps);
}

char MenuEntry::mnemonic_char() const
{
  return mnemonic >= 0 ? label[static_cast<std::size_t>(mnemonic)] : '\0';
}

MenuEntry parse_menu_text(USHORT style, USHORT attribute, USHORT id, PCSZ text)
{
  MenuEntry e;
  e.style = style;
  e.attribute = attribute;
  e.id = id;
  if (!text)
    return e;
  std::string const all(text);
  auto const tab = all.find('\t');
  std::string const label = all.substr(0, tab);
  if (tab != std::string::npos)
    e.key = all.substr(tab + 1);
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '~' && i + 1 < label.size() && e.mnemonic < 0) {
      e.mnemonic = static_cast<int>(e.label.size());
      continue;
    }
    e.label.push_back(label[i]);
  }
  return e;
}

}
