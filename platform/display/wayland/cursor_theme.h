// SPDX-License-Identifier: MIT
// Where a cursor theme's cursor is on this machine, found as X's cursor
// library finds it: in each folder of the search path, the theme's
// "cursors" folder; else the themes that its index.theme inherits, in
// turn. Only the one file is looked for and read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::display::wayland {

// The folders themes are in: XCURSOR_PATH's (colon-separated) where it is
// set, else the library's own: the user's data folder's icons
// ($XDG_DATA_HOME, else ~/.local/share), ~/.icons, /usr/share/icons and
// /usr/share/pixmaps.
std::vector<std::string> cursor_search_path(char const* xcursor_path, char const* home, char const* xdg_data_home);

// The file of the named cursor in the theme, or in the first theme it
// inherits that has it; none where none does. Inheritance goes at most a
// few themes deep and never round in a circle.
std::optional<std::string> find_cursor_file(
    std::string_view theme, std::string_view name, std::vector<std::string> const& search_path);

// The whole file, where it is a readable file of a cursor's size (a few
// megabytes at most).
std::optional<std::vector<unsigned char>> read_cursor_file(std::string const& file);

}
