// SPDX-License-Identifier: MIT
// The key symbols that the desktop's keys are read by, numbered as X's
// core protocol numbers them (its appendix of keysyms). xkbcommon, which
// every Wayland compositor's keyboard goes through, gives the same numbers
// for the same keys, so a presenter of either window system hands its key
// symbols to one translation (desktop_keys.h). The same goes for the
// modifiers: X's state mask, Shift the first bit, Control the third and
// Alt as the first of the other modifiers (Mod1), as desktops set it up.
#pragma once

#include <cstdint>

namespace tav::display::raster::keysym {

constexpr std::uint32_t no_symbol = 0;
constexpr std::uint32_t BackSpace = 0xFF08;
constexpr std::uint32_t Tab = 0xFF09;
constexpr std::uint32_t Return = 0xFF0D;
constexpr std::uint32_t Escape = 0xFF1B;
constexpr std::uint32_t Home = 0xFF50;
constexpr std::uint32_t Left = 0xFF51;
constexpr std::uint32_t Up = 0xFF52;
constexpr std::uint32_t Right = 0xFF53;
constexpr std::uint32_t Down = 0xFF54;
constexpr std::uint32_t Page_Up = 0xFF55;
constexpr std::uint32_t Page_Down = 0xFF56;
constexpr std::uint32_t End = 0xFF57;
constexpr std::uint32_t Insert = 0xFF63;
constexpr std::uint32_t Delete = 0xFFFF;
constexpr std::uint32_t ISO_Left_Tab = 0xFE20; // Shift+Tab, where the layout makes it one symbol
constexpr std::uint32_t KP_Tab = 0xFF89;
constexpr std::uint32_t KP_Enter = 0xFF8D;
constexpr std::uint32_t KP_Home = 0xFF95;
constexpr std::uint32_t KP_Left = 0xFF96;
constexpr std::uint32_t KP_Up = 0xFF97;
constexpr std::uint32_t KP_Right = 0xFF98;
constexpr std::uint32_t KP_Down = 0xFF99;
constexpr std::uint32_t KP_Page_Up = 0xFF9A;
constexpr std::uint32_t KP_Page_Down = 0xFF9B;
constexpr std::uint32_t KP_End = 0xFF9C;
constexpr std::uint32_t KP_Insert = 0xFF9E;
constexpr std::uint32_t KP_Delete = 0xFF9F;
constexpr std::uint32_t F1 = 0xFFBE; // F2 to F12 follow it
constexpr std::uint32_t F12 = 0xFFC9;
// The Latin letters and digits are their ASCII codes.
constexpr std::uint32_t digit_0 = '0';
constexpr std::uint32_t digit_9 = '9';
constexpr std::uint32_t A = 'A';
constexpr std::uint32_t Z = 'Z';
constexpr std::uint32_t a = 'a';
constexpr std::uint32_t z = 'z';

constexpr std::uint32_t shift_bit = 1U << 0;
constexpr std::uint32_t control_bit = 1U << 2;
constexpr std::uint32_t alt_bit = 1U << 3;

}
