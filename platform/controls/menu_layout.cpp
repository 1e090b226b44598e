// SPDX-License-Identifier: MIT
#include "platform/controls/menu_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/palette.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

using core::Rect;
using gpi::system_text_width;

namespace {

// Measures, hit-tests and paints menus, and turns template texts into entries. No item positions
// are stored: painting, hit-testing and placing each work them out from the entries, the text
// widths and the system metrics, so a change to a width or a row height must hold for all three.
// Rows are counted from the top while y grows upward, hence the subtractions from the window's
// height.
constexpr LONG menu_fg = SYSCLR_MENUTEXT;
constexpr LONG menu_bg = SYSCLR_MENU;
constexpr LONG mnemonic_fg = gpi::clr_mnemonic;
constexpr LONG selected_fg = SYSCLR_MENUHILITE;
constexpr LONG selected_bg = SYSCLR_MENUHILITEBGND;
constexpr LONG disabled_fg = SYSCLR_MENUDISABLEDTEXT;

LONG space_width()
{
  return system_text_width(" ");
}

// The two spaces are the ones paint_bar draws around the label. With a space of 8, a label 32 wide
// takes 48.
LONG bar_item_width(MenuEntry const& e)
{
  return system_text_width(e.label) + 2 * space_width();
}

// The width of a pull-down inside its frame: a space, the longest label,
// three spaces and the longest key text where there are keys, a space.
LONG popup_inner_width(MenuState const& s)
{
  LONG label = 0;
  LONG key = 0;
  for (auto const& e : s.entries) {
    label = std::max(label, system_text_width(e.label));
    key = std::max(key, system_text_width(e.key));
  }
  // With a space of 8, a label of 80 and a key of 24 give 80 + 24 + 24 + 16 = 144; without keys,
  // 96.
  return label + (key ? key + 3 * space_width() : 0) + 2 * space_width();
}

// One letter of a label, drawn over the label in its own colour and
// underlined: the device draws the face's underline under it (a pixel
// device its line, a cell device the terminal's underline).
void draw_mnemonic(HPS hps, MenuEntry const& e, LONG label_x, LONG bottom, LONG top, LONG fg, LONG bg)
{
  std::string_view const label = e.label;
  // The caller must have checked that mnemonic is not -1. For "Mi~nimize" it is 2: the width of
  // "Mi" gives the place, and "n" is drawn there.
  auto const at = static_cast<std::size_t>(e.mnemonic);
  LONG const x = label_x + system_text_width(label.substr(0, at));
  LONG const w = system_text_width(label.substr(at, 1));
  gpi::draw_text_in(hps, { x, bottom, x + w, top }, label.substr(at, 1), fg, bg, DT_LEFT | DT_VCENTER, { 0, 1 });
}

}

// The window owns the state, so fetch it again after a call that may destroy the window or replace
// its menu.
MenuState* menu_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<MenuState>(window);
}

LONG bar_item_x(MenuState const& s, int index)
{
  LONG x = 0;
  for (int i = 0; i < index; ++i)
    x += bar_item_width(s.entries[static_cast<std::size_t>(i)]);
  return x;
}

// Each item owns its left edge but not its right: with widths 48 and 40, x = 48 is item 1 and x =
// 88 is -1.
int bar_item_at(MenuState const& s, LONG x)
{
  LONG start = 0;
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    LONG const end = start + bar_item_width(s.entries[static_cast<std::size_t>(i)]);
    if (x >= start && x < end)
      return i;
    start = end;
  }
  return -1;
}

// Separators take a full row like other entries, which lets popup_item_at find a row by one
// division.
core::Size popup_size(MenuState const& s)
{
  auto const& m = core::metrics();
  return { popup_inner_width(s) + 2 * m.border.width,
    static_cast<LONG>(s.entries.size()) * m.menu_item_height + 2 * m.border.height };
}

// Finds the next selectable item, wrapping round and trying from itself last. With 5 items, a step
// of -1 from 0 tries 4 first; from -1, a step of 1 tries 0. An empty menu skips the loop and gives
// -1.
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

// Case is ignored, and the first of several items with the same letter wins.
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
  auto const& m = core::metrics();
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  // Needed before the division, which rounds toward zero and would put a point on the top border
  // in row 0.
  if (!Rect { m.border.width, m.border.height, w - m.border.width, h - m.border.height }.contains(x, y))
    return -1;
  // With h = 102, a border of 1 and rows of 20, y = 100 down to 81 is row 0 and y = 80 is row 1.
  // The extra 1 is there because a row's top edge is not part of it.
  int const row = static_cast<int>((h - m.border.height - 1 - y) / m.menu_item_height);
  return row >= 0 && row < static_cast<int>(s.entries.size()) ? row : -1;
}

bool focus_area(HWND hwnd, MenuState const& s, Rect& area)
{
  auto* window = core::find_window(hwnd);
  int const n = static_cast<int>(s.entries.size());
  if (!window || n == 0)
    return false;
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  if (s.bar) {
    if (!s.active || s.selected < 0 || s.selected >= n)
      return false;
    LONG const x = bar_item_x(s, s.selected) + space_width();
    area = { x, 0, x + system_text_width(s.entries[static_cast<std::size_t>(s.selected)].label), h };
    return true;
  }
  auto const& m = core::metrics();
  // With nothing selected, a pull-down still reports its first row.
  int const item = s.selected >= 0 && s.selected < n ? s.selected : 0;
  LONG const top = h - m.border.height - item * m.menu_item_height;
  area = { m.border.width + space_width(), top - m.menu_item_height, w - m.border.width, top };
  return true;
}

void paint_bar(HWND hwnd, MenuState const& s)
{
  HPS hps = gpi::begin_paint(hwnd);
  auto* window = core::find_window(hwnd);
  LONG const h = window->rect.height();
  gpi::fill_rect(hps, { 0, 0, window->rect.width(), h }, menu_fg, menu_bg);
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    auto const& e = s.entries[static_cast<std::size_t>(i)];
    // selected alone shows nothing: the bar highlights an item only in menu mode.
    bool const sel = s.active && i == s.selected;
    LONG const fg = sel ? selected_fg : menu_fg;
    LONG const bg = sel ? selected_bg : menu_bg;
    LONG const x = bar_item_x(s, i);
    gpi::draw_text_in(hps, { x, 0, x + bar_item_width(e), h }, " " + e.label + " ", fg, bg, DT_LEFT | DT_VCENTER);
    if (e.mnemonic >= 0)
      draw_mnemonic(hps, e, x + space_width(), 0, h, sel ? gpi::clr_mnemonic_hilite : mnemonic_fg, bg);
  }
  gpi::release_space(hps);
}

void paint_popup(HWND hwnd, MenuState const& s)
{
  HPS hps = gpi::begin_paint(hwnd);
  auto* window = core::find_window(hwnd);
  auto const& m = core::metrics();
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  gpi::draw_part(hps, gpi::Part::MenuFrame, { 0, 0, w, h }, menu_fg, menu_bg);
  LONG const left = m.border.width;
  LONG const right = w - m.border.width;
  for (int i = 0; i < static_cast<int>(s.entries.size()); ++i) {
    auto const& e = s.entries[static_cast<std::size_t>(i)];
    LONG const top = h - m.border.height - i * m.menu_item_height;
    LONG const bottom = top - m.menu_item_height;
    if (e.style & MIS_SEPARATOR) {
      // Drawn across the full width, borders included, unlike the other rows.
      gpi::draw_part(hps, gpi::Part::MenuSeparator, { 0, bottom, w, top }, menu_fg, menu_bg);
      continue;
    }
    bool const sel = i == s.selected;
    LONG const fg = !e.selectable() ? disabled_fg : sel ? selected_fg : menu_fg;
    LONG const bg = sel ? selected_bg : menu_bg;
    Rect const line { left, bottom, right, top };
    gpi::fill_rect(hps, line, fg, bg);
    LONG const label_x = left + space_width();
    gpi::draw_text_in(hps, { label_x, bottom, right, top }, e.label, fg, bg, DT_LEFT | DT_VCENTER);
    if (!e.key.empty())
      gpi::draw_text_in(hps, { left, bottom, right - space_width(), top }, e.key, fg, bg, DT_RIGHT | DT_VCENTER);
    // A disabled item's letter is not marked, as find_mnemonic passes over it.
    if (e.mnemonic >= 0 && e.selectable())
      draw_mnemonic(hps, e, label_x, bottom, top, sel ? gpi::clr_mnemonic_hilite : mnemonic_fg, bg);
  }
  gpi::release_space(hps);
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
    // The first tilde with a character after it is dropped and marks that character, so mnemonic
    // is a valid index into label: "Mi~nimize" gives "Minimize" and 2. Later tildes, or one at the
    // very end, stay as text.
    if (label[i] == '~' && i + 1 < label.size() && e.mnemonic < 0) {
      e.mnemonic = static_cast<int>(e.label.size());
      continue;
    }
    e.label.push_back(label[i]);
  }
  return e;
}

}
