// SPDX-License-Identifier: MIT
// The key table of a terminal, read from its terminfo entry.
#pragma once

#include <optional>

#include "platform/display/terminal/input_decoder.h"

namespace tav::display::terminal {

// The key sequences of the terminal that curses was set up for (after
// setupterm, initscr or newterm). Keys the entry lacks are left out.
KeyTable key_table_from_terminfo();

// The key sequences of the named terminfo entry, or nothing when there is no
// such entry. The terminal that curses currently uses, and its screen, are
// left as they were.
std::optional<KeyTable> key_table_for_terminal(char const* term_name);

}
