// SPDX-License-Identifier: MIT
// A keymap as a compositor makes it and hands it over, for the benchmarks
// and the fuzzer of the Wayland keyboard.
#pragma once

#include <string>

#include "platform/display/wayland/wayland_keyboard.h"

namespace tav::display::wayland {

// The keymap's text that xkbcommon makes from the layouts' names (evdev
// rules, a pc105 keyboard), with the options; empty where it makes none.
std::string keymap_text(char const* layouts, char const* options = "");

// Hands the text to the keyboard as wl_keyboard does: a descriptor of its
// own, holding the text and its NUL, which the keyboard closes. False,
// with nothing handed, where no descriptor could be made and filled.
bool send_keymap(Keyboard& keyboard, std::string const& text);

}
