// SPDX-License-Identifier: MIT
// One palette for every colour value the window system is given: indices 0
// and up name the colour table, negative values name system colours. Each
// value has two colours: the one of the sixteen that the terminal shows,
// which keeps the terminal's look (the highlight legible on the normal and
// the selection background, the same on 16 and 256 colours), and the RGB of
// the platform's look that a window shows, where every text reads on its
// background at 4.5:1 or more.
#pragma once

#include <span>

#include "platform/classic/tavwin.h"
#include "platform/display/device.h"

namespace tav::gpi {

// Our own colour values, below every system colour, for the places where
// the terminal colours apart what the platform draws in one colour: the
// terminal's message box is a grey box with a blue caption while its dialogs
// are black, its buttons turn blue with the focus, and its menus colour the
// mnemonic letter that the window underlines in the text's colour.
inline constexpr LONG clr_button_text = -101L;
inline constexpr LONG clr_focus_button_text = -102L;
inline constexpr LONG clr_focus_button = -103L;
inline constexpr LONG clr_mnemonic = -104L;
inline constexpr LONG clr_mnemonic_hilite = -105L;
inline constexpr LONG clr_box_background = -106L;
inline constexpr LONG clr_box_text = -107L;
inline constexpr LONG clr_box_caption = -108L;
inline constexpr LONG clr_box_caption_text = -109L;

struct PaletteEntry {
  LONG value;
  display::Shade shade; // the terminal's colour and the window's RGB
};

// Every colour value that has an entry of its own, the colour table first.
std::span<PaletteEntry const> palette();

// The colour of a value; a value without an entry is the window text's. A
// system colour shows as the start's options say, if they name it (tests
// use them to tell which colour value a drawing was given).
display::Shade color_of(LONG color);

// The 3D shades of the look, from the button and frame system colours.
display::Bevel bevel();

}
