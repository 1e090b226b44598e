// SPDX-License-Identifier: MIT
#include "platform/gpi/palette.h"

#include <array>

#include "platform/core/system.h"

namespace tav::gpi {

using display::Color;
using display::Shade;

namespace {

// The terminal's colour first, then the window's RGB. The terminal's is
// what it has always shown; the window's follows the documented role.
constexpr std::array<PaletteEntry, 49> k_palette { {
    // The default colour table. On a display, 0 is the window background,
    // white by default, and 7 the neutral text colour, black by default; a
    // dark terminal shows them black and light grey.
    { CLR_BACKGROUND, { Color::Black, 0xFFFFFF } },
    { CLR_BLUE, { Color::Blue, 0x0000FF } },
    { CLR_RED, { Color::Red, 0xFF0000 } },
    { CLR_PINK, { Color::Magenta, 0xFF00FF } },
    { CLR_GREEN, { Color::Green, 0x00FF00 } },
    { CLR_CYAN, { Color::Cyan, 0x00FFFF } },
    { CLR_YELLOW, { Color::Yellow, 0xFFFF00 } },
    { CLR_NEUTRAL, { Color::LightGray, 0x000000 } },
    { CLR_DARKGRAY, { Color::DarkGray, 0x808080 } },
    { 9, { Color::LightBlue, 0x000080 } }, // dark blue
    { 10, { Color::LightRed, 0x800000 } }, // dark red
    { 11, { Color::LightMagenta, 0x800080 } }, // dark pink
    { 12, { Color::LightGreen, 0x008000 } }, // dark green
    { 13, { Color::LightCyan, 0x008080 } }, // dark cyan
    { 14, { Color::Brown, 0x808000 } }, // brown
    { CLR_WHITE, { Color::White, 0xFFFFFF } },

    // A window's own background and text (GpiErase, a client area).
    { SYSCLR_WINDOW, { Color::Black, 0xFFFFFF } },
    { SYSCLR_WINDOWTEXT, { Color::LightGray, 0x000000 } },
    // The face of a dialog window, behind its controls.
    { SYSCLR_DIALOGBACKGROUND, { Color::Black, 0xCCCCCC } },
    // Static text on a dialog.
    { SYSCLR_WINDOWSTATICTEXT, { Color::White, 0x000000 } },
    // The background of entry fields and list boxes.
    { SYSCLR_ENTRYFIELD, { Color::Black, 0xFFFFFF } },
    // The selection: a selected list item's background and text. Light, so
    // that the dark help highlight reads on it as on the white list.
    { SYSCLR_HILITEBACKGROUND, { Color::Blue, 0xA8C8F0 } },
    { SYSCLR_HILITEFOREGROUND, { Color::White, 0x000000 } },
    // The help highlight: highlighted words in text (the keyword), on the
    // list's background and on the selection alike.
    { SYSCLR_HELPHILITE, { Color::Yellow, 0xA00000 } },
    // The title bar of the active window and of the others, and their text.
    { SYSCLR_ACTIVETITLE, { Color::Blue, 0x000080 } },
    { SYSCLR_ACTIVETITLETEXT, { Color::White, 0xFFFFFF } },
    { SYSCLR_INACTIVETITLE, { Color::Blue, 0xA0A0A0 } },
    { SYSCLR_INACTIVETITLETEXT, { Color::White, 0x303030 } },
    // Menus: the bar and pull-downs, their text, the highlighted item and
    // its text, and an item that cannot be chosen.
    { SYSCLR_MENU, { Color::LightGray, 0xCCCCCC } },
    { SYSCLR_MENUTEXT, { Color::Black, 0x000000 } },
    { SYSCLR_MENUHILITEBGND, { Color::Black, 0x000080 } },
    { SYSCLR_MENUHILITE, { Color::White, 0xFFFFFF } },
    { SYSCLR_MENUDISABLEDTEXT, { Color::DarkGray, 0x505050 } },
    // The thin line around windows and menus, which the terminal draws as
    // its box border.
    { SYSCLR_WINDOWFRAME, { Color::White, 0x000000 } },
    // The desktop behind every window.
    { SYSCLR_BACKGROUND, { Color::Black, 0x008080 } },
    // The scroll bar's track.
    { SYSCLR_SCROLLBAR, { Color::Black, 0xE4E4E4 } },
    // The 3D shades of buttons, scroll bars and borders: the lit edge, the
    // face, the shadowed edge, and the outline of the default button.
    { SYSCLR_BUTTONLIGHT, { Color::White, 0xFFFFFF } },
    { SYSCLR_BUTTONMIDDLE, { Color::LightGray, 0xCCCCCC } },
    { SYSCLR_BUTTONDARK, { Color::DarkGray, 0x808080 } },
    { SYSCLR_BUTTONDEFAULT, { Color::Black, 0x000000 } },

    // Ours. A push button's label; the terminal turns the focused button
    // white on blue, which the window shows by the default outline alone.
    { clr_button_text, { Color::Black, 0x000000 } },
    { clr_focus_button_text, { Color::White, 0x000000 } },
    { clr_focus_button, { Color::Blue, 0xCCCCCC } },
    // A menu's mnemonic letter, plain and highlighted: coloured in the
    // terminal, the item's own text colour (underlined) in the window.
    { clr_mnemonic, { Color::Red, 0x000000 } },
    { clr_mnemonic_hilite, { Color::Yellow, 0xFFFFFF } },
    // A message box: its face and text, on the dialog background in the
    // window, grey in the terminal; its caption, in the window on a title
    // bar of the active colours, in the terminal blue in the grey border.
    { clr_box_background, { Color::LightGray, 0xCCCCCC } },
    { clr_box_text, { Color::Black, 0x000000 } },
    { clr_box_caption, { Color::LightGray, 0x000080 } },
    { clr_box_caption_text, { Color::Blue, 0xFFFFFF } },
} };

}

std::span<PaletteEntry const> palette()
{
  return k_palette;
}

Shade color_of(LONG color)
{
  // The colour table repeats every sixteen entries, as the cell colours
  // always have.
  if (color >= 0)
    return k_palette[static_cast<std::size_t>(color) % 16].shade;
  if (auto const shown = core::system_color_setting(color))
    return *shown;
  for (auto const& entry : k_palette)
    if (entry.value == color)
      return entry.shade;
  return color_of(SYSCLR_WINDOWTEXT);
}

display::Bevel bevel()
{
  return { color_of(SYSCLR_BUTTONLIGHT), color_of(SYSCLR_BUTTONMIDDLE), color_of(SYSCLR_BUTTONDARK),
    color_of(SYSCLR_BUTTONDEFAULT), color_of(SYSCLR_WINDOWFRAME), color_of(clr_button_text), color_of(SYSCLR_SCROLLBAR),
    color_of(SYSCLR_MENUDISABLEDTEXT) };
}

}
