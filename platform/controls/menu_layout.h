// SPDX-License-Identifier: MIT
// How menus look and where their items are: the geometry of the bar and of
// a pull-down, which items can be chosen, and the painting of both.
#pragma once

#include "platform/controls/menu.h"

namespace tav::controls {

MenuState* menu_state(HWND hwnd);

// Where a bar item starts, and the item at a point of the bar (-1: none).
// Each item is its label with a space either side, in the system font.
LONG bar_item_x(MenuState const& s, int index);
int bar_item_at(MenuState const& s, LONG x);

// The size of a pull-down, its frame included.
core::Size popup_size(MenuState const& s);
// The pull-down item at a point of the pull-down window, -1 for none.
int popup_item_at(HWND hwnd, MenuState const& s, LONG x, LONG y);

// The next item that can be chosen, from an item in a direction, wrapping
// around; -1 when there is none.
int step(MenuState const& s, int from, int direction);
int find_mnemonic(MenuState const& s, char ch);

// Where the highlighted item's label is, its first letter at the upper-left
// (the first item's in a pull-down where none is highlighted); false for a
// bar that is not in use.
bool focus_area(HWND hwnd, MenuState const& s, core::Rect& area);

void paint_bar(HWND hwnd, MenuState const& s);
void paint_popup(HWND hwnd, MenuState const& s);

}
