// SPDX-License-Identifier: MIT
// Reading the headlines dialog off the emulated screen: where its list is,
// which row is highlighted, which record a row shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace tav::bench {

struct ListView {
  int top_row = 0; // screen row of the list's first item
  int rows = 0; // item rows, from the scroll bar's up to its down arrow
  int text_col = 0; // screen column of an item's first character
  int bar_col = 0; // the scroll bar's column
  e2e::Colour normal_bg;
};

// Finds the list by its top item, which must show `top_text`, with a scroll
// bar drawn from an up arrow on that row to a down arrow below it; nullopt
// while it is not all on the screen. `width` is the list's text width.
std::optional<ListView> find_list(e2e::PtyTerminal const& term, std::string const& top_text, int width);

// The item row (0 = top) whose background differs from an unselected item's,
// or -1 when none does.
int highlighted_slot(e2e::PtyTerminal const& term, ListView const& view);

// Whether the row at `slot` starts with text (compared over `chars` bytes).
bool row_shows(
    e2e::PtyTerminal const& term, ListView const& view, int slot, std::string const& text, std::size_t chars = 40);

}
