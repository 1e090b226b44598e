// SPDX-License-Identifier: MIT
// The bytes a terminal sends for keys and mouse events, as xterm sends them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tav::e2e {

enum class TermKey {
  Enter,
  Escape,
  Tab,
  BackTab,
  Backspace,
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

std::string_view key_name(TermKey key);
std::ostream& operator<<(std::ostream& out, TermKey key);

// Modifier keys held down; combine with |.
enum class Mod : unsigned {
  None = 0,
  Shift = 1,
  Alt = 2,
  Ctrl = 4,
};

constexpr Mod operator|(Mod a, Mod b)
{
  return static_cast<Mod>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has_mod(Mod set, Mod wanted)
{
  return (static_cast<unsigned>(set) & static_cast<unsigned>(wanted)) != 0;
}

// DECCKM: the program switches the cursor keys (and Home/End) between
// CSI-prefixed and SS3-prefixed sequences; ncurses asks for Application.
enum class CursorKeys { Normal, Application };

// xterm's default bytes for a named key. Modified cursor and function keys use
// xterm's "CSI 1;m X" / "CSI n;m ~" forms, where m is 1 + Shift(1) + Alt(2) +
// Ctrl(4); Alt on Enter, Escape, Tab and Backspace prefixes ESC; Ctrl on those
// keys sends the unmodified bytes, as xterm does without modifyOtherKeys.
std::string encode_key(TermKey key, Mod mods, CursorKeys cursor_keys);

// Alt held while typing text: ESC before it, as xterm does with metaSendsEscape.
std::string encode_alt(std::string_view utf8);

// Ctrl with an ASCII character: 'a'..'z', '@'..'_' map to C0 controls, '?' to
// DEL, ' ' to NUL. Throws std::invalid_argument for any other character.
std::string encode_ctrl(char c);

enum class TermMouseButton { Left, Middle, Right, WheelUp, WheelDown, None };
enum class TermMouseAction { Press, Release, Motion };

// Sgr is DEC private mode 1006; Legacy is the original X10-style encoding a
// terminal falls back to when the program asked for reporting without 1006.
enum class MouseEncoding { Sgr, Legacy };

struct TermMouseEvent {
  TermMouseButton button = TermMouseButton::Left;
  TermMouseAction action = TermMouseAction::Press;
  int col = 0;
  int row = 0;
  Mod mods = Mod::None;
};

// Columns and rows are zero-based here and one-based on the wire. Returns
// nullopt for events no terminal sends (a wheel release, a press or release of
// no button, a negative coordinate) and, for Legacy, a coordinate past 222.
std::optional<std::string> encode_mouse(const TermMouseEvent& event, MouseEncoding encoding);

}
