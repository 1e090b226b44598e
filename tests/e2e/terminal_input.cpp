// SPDX-License-Identifier: MIT
#include "tests/e2e/terminal_input.h"

#include <array>
#include <stdexcept>

namespace tav::e2e {

namespace {

// Turns keys, control characters and mouse events into the bytes an xterm-compatible terminal
// sends for them. Keys go through one table whose form decides how encode_key() builds the
// sequence; mouse events are first reduced to one button code, then written in SGR or legacy form.
// No state is kept between calls, so the caller passes in the cursor-key mode and mouse encoding
// in force. What has no encoding gives nullopt for a mouse event and an exception for a control
// character.
constexpr std::string_view kEsc = "\x1b";

// How one key is spelt: either a final byte after CSI/SS3 (cursor keys, F1-F4)
// or a number before '~', or a plain byte string.
struct KeySpelling {
  std::string_view name;
  // Decides which field below counts: plain for Plain, final_byte for CursorFinal and Ss3Final,
  // number for Tilde.
  enum class Form { Plain, CursorFinal, Ss3Final, Tilde } form;
  std::string_view plain;
  char final_byte;
  int number;
};

using Form = KeySpelling::Form;

// Rows must stay in the order of the TermKey enumerators, because spelling() uses the enumerator's
// value as the index; a misplaced row makes a key send another key's bytes.
constexpr std::array<KeySpelling, 27> kSpellings { {
    { "Enter", Form::Plain, "\r", 0, 0 },
    { "Escape", Form::Plain, "\x1b", 0, 0 },
    { "Tab", Form::Plain, "\t", 0, 0 },
    { "BackTab", Form::Plain, "\x1b[Z", 0, 0 },
    { "Backspace", Form::Plain, "\x7f", 0, 0 },
    { "Up", Form::CursorFinal, "", 'A', 0 },
    { "Down", Form::CursorFinal, "", 'B', 0 },
    { "Right", Form::CursorFinal, "", 'C', 0 },
    { "Left", Form::CursorFinal, "", 'D', 0 },
    { "Home", Form::CursorFinal, "", 'H', 0 },
    { "End", Form::CursorFinal, "", 'F', 0 },
    { "Insert", Form::Tilde, "", 0, 2 },
    { "Delete", Form::Tilde, "", 0, 3 },
    { "PageUp", Form::Tilde, "", 0, 5 },
    { "PageDown", Form::Tilde, "", 0, 6 },
    { "F1", Form::Ss3Final, "", 'P', 0 },
    { "F2", Form::Ss3Final, "", 'Q', 0 },
    { "F3", Form::Ss3Final, "", 'R', 0 },
    { "F4", Form::Ss3Final, "", 'S', 0 },
    { "F5", Form::Tilde, "", 0, 15 },
    { "F6", Form::Tilde, "", 0, 17 },
    { "F7", Form::Tilde, "", 0, 18 },
    { "F8", Form::Tilde, "", 0, 19 },
    { "F9", Form::Tilde, "", 0, 20 },
    { "F10", Form::Tilde, "", 0, 21 },
    { "F11", Form::Tilde, "", 0, 23 },
    { "F12", Form::Tilde, "", 0, 24 },
} };

const KeySpelling& spelling(TermKey key)
{
  return kSpellings.at(static_cast<std::size_t>(key));
}

// One plus a bit for each modifier, so 1 means none and the parameter is left out. Ctrl+Shift
// gives 1 + 1 + 4 = 6, and with Up that becomes ESC [1;6A.
int modifier_parameter(Mod mods)
{
  return 1 + (has_mod(mods, Mod::Shift) ? 1 : 0) + (has_mod(mods, Mod::Alt) ? 2 : 0)
      + (has_mod(mods, Mod::Ctrl) ? 4 : 0);
}

}

std::string_view key_name(TermKey key)
{
  return spelling(key).name;
}

std::ostream& operator<<(std::ostream& out, TermKey key)
{
  return out << key_name(key);
}

std::string encode_key(TermKey key, Mod mods, CursorKeys cursor_keys)
{
  const KeySpelling& s = spelling(key);
  const int m = modifier_parameter(mods);
  switch (s.form) {
  case Form::Plain:
    // Tested before Alt, so Alt+Shift+Tab sends the same bytes as BackTab. Otherwise Shift and
    // Ctrl have no effect on plain keys.
    if (key == TermKey::Tab && has_mod(mods, Mod::Shift))
      return std::string(spelling(TermKey::BackTab).plain);
    if (has_mod(mods, Mod::Alt))
      return std::string(kEsc) + std::string(s.plain);
    return std::string(s.plain);
  case Form::CursorFinal:
    // A modified cursor key takes the CSI form even in application mode; cursor_keys matters only
    // without modifiers.
    if (m > 1)
      return "\x1b[1;" + std::to_string(m) + s.final_byte;
    return std::string(cursor_keys == CursorKeys::Application ? "\x1bO" : "\x1b[") + s.final_byte;
  case Form::Ss3Final:
    if (m > 1)
      return "\x1b[1;" + std::to_string(m) + s.final_byte;
    return std::string("\x1bO") + s.final_byte;
  case Form::Tilde:
    if (m > 1)
      return "\x1b[" + std::to_string(s.number) + ";" + std::to_string(m) + "~";
    return "\x1b[" + std::to_string(s.number) + "~";
  }
  throw std::logic_error("unhandled key form");
}

std::string encode_alt(std::string_view utf8)
{
  return std::string(kEsc) + std::string(utf8);
}

std::string encode_ctrl(char c)
{
  if (c >= 'a' && c <= 'z')
    return std::string(1, static_cast<char>(c - 'a' + 1));
  // Covers capitals and a few signs: 'C' gives 3, the same as 'c', and '[' gives 27, which is
  // Escape.
  if (c >= '@' && c <= '_')
    return std::string(1, static_cast<char>(c - '@'));
  if (c == '?')
    return "\x7f";
  // Built with an explicit length, since a "\0" literal would convert to an empty string.
  if (c == ' ')
    return std::string(1, '\0');
  throw std::invalid_argument(std::string("no control character for '") + c + "'");
}

std::optional<std::string> encode_mouse(const TermMouseEvent& event, MouseEncoding encoding)
{
  int code = 0;
  switch (event.button) {
  case TermMouseButton::Left:
    code = 0;
    break;
  case TermMouseButton::Middle:
    code = 1;
    break;
  case TermMouseButton::Right:
    code = 2;
    break;
  case TermMouseButton::WheelUp:
    code = 64;
    break;
  case TermMouseButton::WheelDown:
    code = 65;
    break;
  case TermMouseButton::None:
    code = 3;
    break;
  }
  const bool wheel = event.button == TermMouseButton::WheelUp || event.button == TermMouseButton::WheelDown;
  if (event.action == TermMouseAction::Release && (wheel || event.button == TermMouseButton::None))
    return std::nullopt;
  if (event.action == TermMouseAction::Press && event.button == TermMouseButton::None)
    return std::nullopt;
  // Motion with the left button held is 0 + 32 = 32, a plain move 3 + 32 = 35.
  if (event.action == TermMouseAction::Motion)
    code += 32;
  if (has_mod(event.mods, Mod::Shift))
    code += 4;
  if (has_mod(event.mods, Mod::Alt))
    code += 8;
  if (has_mod(event.mods, Mod::Ctrl))
    code += 16;
  if (event.col < 0 || event.row < 0)
    return std::nullopt;

  if (encoding == MouseEncoding::Sgr) {
    const char final_byte = event.action == TermMouseAction::Release ? 'm' : 'M';
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(event.col + 1) + ";" + std::to_string(event.row + 1)
        + final_byte;
  }

  // The legacy encoding cannot say which button was released.
  if (event.action == TermMouseAction::Release)
    code = (code & ~3) | 3;
  // Each legacy coordinate is a single byte holding 33 plus the zero-based position, so 222 gives
  // 255, the largest that fits; beyond that nothing is sent.
  constexpr int kLegacyLimit = 255 - 33;
  if (event.col > kLegacyLimit || event.row > kLegacyLimit)
    return std::nullopt;
  std::string out = "\x1b[M";
  out += static_cast<char>(32 + code);
  out += static_cast<char>(33 + event.col);
  out += static_cast<char>(33 + event.row);
  return out;
}

}
