// SPDX-License-Identifier: MIT
#include "platform/display/raster/desktop_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/utf8.h"
#include "platform/display/raster/key_symbols.h"

namespace tav::display::raster {

namespace {

std::optional<Key> named_key(std::uint32_t sym, bool shift)
{
  switch (sym) {
  case keysym::Return:
  case keysym::KP_Enter:
    return Key::Enter;
  case keysym::Escape:
    return Key::Escape;
  case keysym::Tab:
  case keysym::KP_Tab:
    return shift ? Key::BackTab : Key::Tab;
  case keysym::ISO_Left_Tab:
    return Key::BackTab;
  case keysym::BackSpace:
    return Key::Backspace;
  // With NumLock off the keypad's keys are the ones printed under their
  // digits; with it on they type their digits as text.
  case keysym::Up:
  case keysym::KP_Up:
    return Key::Up;
  case keysym::Down:
  case keysym::KP_Down:
    return Key::Down;
  case keysym::Left:
  case keysym::KP_Left:
    return Key::Left;
  case keysym::Right:
  case keysym::KP_Right:
    return Key::Right;
  case keysym::Home:
  case keysym::KP_Home:
    return Key::Home;
  case keysym::End:
  case keysym::KP_End:
    return Key::End;
  case keysym::Page_Up:
  case keysym::KP_Page_Up:
    return Key::PageUp;
  case keysym::Page_Down:
  case keysym::KP_Page_Down:
    return Key::PageDown;
  case keysym::Insert:
  case keysym::KP_Insert:
    return Key::Insert;
  case keysym::Delete:
  case keysym::KP_Delete:
    return Key::Delete;
  default:
    break;
  }
  if (sym >= keysym::F1 && sym <= keysym::F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(sym - keysym::F1));
  return std::nullopt;
}

// UTF-8 text as code points; a malformed sequence yields nothing for its
// bytes rather than a made-up character.
template <typename Each> void each_code_point(std::string const& text, Each each)
{
  std::string_view rest = text;
  while (!rest.empty()) {
    auto const step = codepage::decode_utf8(rest);
    if (step.length == 0)
      return;
    if (step.value)
      each(*step.value);
    rest.remove_prefix(step.length);
  }
}

// The Latin letter or digit of a key by its symbol in the first layout, or
// 0. On a layout whose letters are not Latin (Cyrillic, Greek), the key
// symbols are that layout's letters; mnemonics and Alt+letter go by the
// Latin letter of the same key, as desktop toolkits do.
std::uint8_t latin_by_place(unsigned keycode);

std::uint8_t latin_of(std::uint32_t first_layout, unsigned keycode)
{
  if (first_layout >= keysym::a && first_layout <= keysym::z)
    return static_cast<std::uint8_t>(first_layout);
  if (first_layout >= keysym::A && first_layout <= keysym::Z)
    return static_cast<std::uint8_t>(first_layout - keysym::A + keysym::a);
  if (first_layout >= keysym::digit_0 && first_layout <= keysym::digit_9)
    return static_cast<std::uint8_t>(first_layout);
  return latin_by_place(keycode);
}

// With no Latin layout at all, the letter that the key has on a US
// keyboard, by the key's place: X's key codes are the kernel's, plus 8.
std::uint8_t latin_by_place(unsigned keycode)
{
  static constexpr char rows[][11] = { "1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm" };
  static constexpr unsigned firsts[] = { 10, 24, 38, 52 };
  for (std::size_t row = 0; row < 4; ++row) {
    std::string_view const keys = rows[row];
    if (keycode >= firsts[row] && keycode - firsts[row] < keys.size())
      return static_cast<std::uint8_t>(keys[keycode - firsts[row]]);
  }
  return 0;
}

}

std::uint8_t code_page_byte(char32_t ch)
{
  // Typed text never makes a control byte, though the controls have glyphs
  // of their own: the character of such a glyph types nothing.
  auto const byte = codepage::byte_of_glyph(ch);
  return byte && (*byte > 0x20 || *byte == ' ') && *byte != 0x7F ? *byte : 0;
}

void translate_key(KeyStroke const& press, Millis time, std::vector<TimedEvent>& out)
{
  bool const alt = (press.state & keysym::alt_bit) != 0;
  bool const ctrl = (press.state & keysym::control_bit) != 0;
  if (auto key = named_key(press.sym, (press.state & keysym::shift_bit) != 0)) {
    out.push_back({ KeyEvent { *key, 0, alt }, time });
    return;
  }
  bool const ascii = press.plain >= 0x20 && press.plain < 0x7F;
  std::uint8_t const latin = ascii ? 0 : latin_of(press.first_layout, press.keycode);
  // Alt with a letter, a digit or Space: menus' mnemonics and the system
  // menu, by the key's own letter whatever Shift says. Ctrl types nothing.
  if ((alt || ctrl) && (ascii || latin)) {
    if (alt && !ctrl) {
      std::uint32_t const letter
          = press.plain >= keysym::A && press.plain <= keysym::Z ? press.plain - keysym::A + keysym::a : press.plain;
      out.push_back({ KeyEvent { Key::Char, ascii ? static_cast<std::uint8_t>(letter) : latin, true }, time });
    }
    return;
  }
  if (ctrl)
    return;
  std::size_t const before = out.size();
  bool foreign = false;
  each_code_point(press.text, [&](char32_t cp) {
    if (std::uint8_t const byte = code_page_byte(cp))
      out.push_back({ KeyEvent { Key::Char, byte, alt }, time });
    else if (cp >= 0x80)
      foreign = true;
  });
  // A letter of another script that the code page cannot hold types its
  // key's Latin letter, so that an open menu's mnemonics still work.
  if (out.size() == before && foreign && latin)
    out.push_back({ KeyEvent { Key::Char, latin, false }, time });
}

namespace {

// As much of the UTF-8 text as fits with its NUL, never half a character.
template <std::size_t N> void copy_whole_characters(std::string_view text, std::array<char, N>& out)
{
  std::size_t n = std::min(text.size(), N - 1);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
      --n;
  text.copy(out.data(), n);
  out[n] = '\0';
}

}

KeyReport report_of(KeyStroke const& stroke, bool release)
{
  KeyReport r;
  r.release = release;
  r.symbol = static_cast<std::uint32_t>(stroke.sym != keysym::no_symbol ? stroke.sym : stroke.plain);
  r.code = static_cast<std::uint16_t>(stroke.keycode);
  r.modifiers = stroke.state;
  bool graphic = false;
  each_code_point(stroke.text, [&](char32_t cp) { graphic = graphic || (cp > 0x20 && cp != 0x7F); });
  if (graphic)
    copy_whole_characters(stroke.text, r.text);
  return r;
}

void name_report(KeyReport& report, std::string_view name)
{
  copy_whole_characters(name, report.name);
}

void translate_button(unsigned button, bool press, Point at, Millis time, std::vector<TimedEvent>& out)
{
  if (button >= 1 && button <= 3) {
    out.push_back(
        { PointerEvent { press ? MouseAction::Press : MouseAction::Release, static_cast<int>(button), at }, time });
    return;
  }
  if (press && (button == 4 || button == 5))
    out.push_back({ PointerEvent { button == 4 ? MouseAction::WheelUp : MouseAction::WheelDown, 0, at }, time });
}

}
