// SPDX-License-Identifier: MIT
// The checks made before the terminal is touched.
#pragma once

#include <string>
#include <string_view>

namespace tav::display::terminal {

// Why the program's standard input and output cannot be run as a full-screen
// terminal, in one line; empty when they can. Reads the terminfo entry of
// TERM but writes nothing to the terminal and leaves no curses state behind.
std::string terminal_refusal();

// Makes curses take the screen's size from the terminal alone. Must come
// before curses looks at the terminal.
void use_real_size();

}
