// SPDX-License-Identifier: MIT
// Checks of the raw bytes a program writes to its terminal, apart from what
// the terminal shows of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::e2e {

// Bytes with everything but printable ASCII written as \xNN.
std::string printable(std::string_view bytes);

// What the program may write once its screen is set up: text in UTF-8 with
// no C1 code points, CR, LF and BS for moving the cursor, and the escape
// sequences ncurses draws with (cursor motion, erasing, scrolling, colours,
// the line-drawing character set, insert mode, autowrap and the cursor's
// visibility). Saving the cursor, the keypad's modes and the like belong to
// starting and ending, not to drawing. Anything else is a control that came
// from somewhere else. Returns a description of each offending piece.
std::vector<std::string> control_faults(std::string_view out);

}
