// SPDX-License-Identifier: MIT
// Bytes from outside (the environment, a library's error text) as they may
// be put into a message on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace tav::display::codepage {

// Printable ASCII as it is, every other byte (and the backslash) as \xHH, so
// nothing in them acts on the terminal.
std::string shown_escaped(std::string_view bytes);

}
