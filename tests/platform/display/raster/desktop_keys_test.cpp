// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "platform/display/raster/desktop_keys.h"

namespace tav::display::raster {

namespace {

// The presses are made of X's own symbols and modifiers: the translation
// takes its numbers.
KeyStroke press(KeySym sym, unsigned state = 0, std::string text = {}, KeySym first_layout = NoSymbol)
{
  KeyStroke p;
  p.sym = static_cast<std::uint32_t>(sym);
  // Without Shift, a letter's symbol is its small letter.
  p.plain = static_cast<std::uint32_t>(sym >= XK_A && sym <= XK_Z ? sym - XK_A + XK_a : sym);
  p.first_layout = first_layout == NoSymbol ? p.plain : static_cast<std::uint32_t>(first_layout);
  p.state = state;
  p.text = std::move(text);
  return p;
}

std::vector<TimedEvent> run(KeyStroke const& p)
{
  std::vector<TimedEvent> out;
  translate_key(p, 0, out);
  return out;
}

KeyEvent only_key(std::vector<TimedEvent> const& out)
{
  EXPECT_EQ(out.size(), 1u);
  if (out.size() != 1 || !std::holds_alternative<KeyEvent>(out[0].event))
    return { Key::Char, 0xFF, true };
  return std::get<KeyEvent>(out[0].event);
}

}

TEST(DesktopKeys, NamedKeysComeFromKeySymbols)
{
  struct Case {
    KeySym sym;
    unsigned state;
    KeyEvent expected;
  };
  Case const cases[] = {
    { XK_F3, 0, { Key::F3, 0, false } },
    { XK_F5, 0, { Key::F5, 0, false } },
    { XK_F10, 0, { Key::F10, 0, false } },
    { XK_Up, 0, { Key::Up, 0, false } },
    { XK_Down, 0, { Key::Down, 0, false } },
    { XK_Page_Up, 0, { Key::PageUp, 0, false } },
    { XK_Page_Down, 0, { Key::PageDown, 0, false } },
    { XK_Home, 0, { Key::Home, 0, false } },
    { XK_End, 0, { Key::End, 0, false } },
    { XK_Return, 0, { Key::Enter, 0, false } },
    { XK_KP_Enter, 0, { Key::Enter, 0, false } },
    { XK_Escape, 0, { Key::Escape, 0, false } },
    { XK_Tab, 0, { Key::Tab, 0, false } },
    { XK_Tab, ShiftMask, { Key::BackTab, 0, false } },
    { XK_ISO_Left_Tab, ShiftMask, { Key::BackTab, 0, false } },
    { XK_F4, Mod1Mask, { Key::F4, 0, true } },
    { XK_f, Mod1Mask, { Key::Char, 'f', true } },
    { XK_F, Mod1Mask | ShiftMask, { Key::Char, 'f', true } },
    { XK_space, Mod1Mask, { Key::Char, ' ', true } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(only_key(run(press(c.sym, c.state, c.sym == XK_Return ? "\r" : ""))), c.expected)
        << XKeysymToString(c.sym) << " state " << c.state;
}

// Typed characters come from the press's text as code page 850 bytes; the
// text of an Alt+letter is not typed as well, and Ctrl types nothing.
TEST(DesktopKeys, TextIsTypedOnceAsCodePageBytes)
{
  EXPECT_TRUE(run(press(XK_Shift_L)).empty());
  EXPECT_EQ(only_key(run(press(XK_x, 0, "x"))), (KeyEvent { Key::Char, 'x', false }));
  EXPECT_EQ(only_key(run(press(XK_f, Mod1Mask, "f"))), (KeyEvent { Key::Char, 'f', true }));
  EXPECT_TRUE(run(press(XK_c, ControlMask, "\x03")).empty());
  EXPECT_EQ(only_key(run(press(XK_eacute, 0, "\xC3\xA9"))), (KeyEvent { Key::Char, 0x82, false })); // é
  EXPECT_EQ(only_key(run(press(XK_space, 0, " "))), (KeyEvent { Key::Char, ' ', false }));
  // Not in the code page, malformed, or a control: nothing is typed.
  EXPECT_TRUE(run(press(XK_EuroSign, 0, "\xE2\x82\xAC")).empty()); // €
  EXPECT_TRUE(run(press(NoSymbol, 0, "\xC3")).empty());
  // UTF-8 is read strictly: an overlong '/' or 'A' and a lone surrogate are
  // no characters at all, not the characters they would spell.
  for (std::string const bad : { "\xC0\xAF", "\xC1\x81", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80" })
    EXPECT_TRUE(run(press(NoSymbol, 0, bad)).empty()) << "bytes of " << bad.size();
  EXPECT_TRUE(run(press(NoSymbol, 0, "\x1B")).empty());
  EXPECT_EQ(run(press(NoSymbol, 0, "ab")).size(), 2u);
}

// On a layout whose letters are not Latin, Alt+letter and the letters that
// choose a mnemonic go by the Latin letter of the same key in the first
// layout: the Russian layout's key F gives U+0430 and types it as text. A
// letter the code page holds (a German ä) is typed as itself.
TEST(DesktopKeys, KeysOfANonLatinLayoutActByTheirLatinLetters)
{
  EXPECT_EQ(only_key(run(press(XK_Cyrillic_a, Mod1Mask, "\xD0\xB0", XK_f))), (KeyEvent { Key::Char, 'f', true }));
  EXPECT_EQ(only_key(run(press(XK_Cyrillic_ve, 0, "\xD0\xB2", XK_d))), (KeyEvent { Key::Char, 'd', false }));
  EXPECT_EQ(only_key(run(press(XK_Cyrillic_a, Mod1Mask, "", XK_7))), (KeyEvent { Key::Char, '7', true }));
  EXPECT_TRUE(run(press(XK_Cyrillic_a, ControlMask, "\xD0\xB0", XK_f)).empty());
  EXPECT_EQ(only_key(run(press(XK_adiaeresis, 0, "\xC3\xA4", XK_apostrophe))), (KeyEvent { Key::Char, 0x84, false }));
  // With the Russian layout alone, the key's place on the keyboard gives
  // the letter (key F is X's key code 41).
  KeyStroke alone = press(XK_Cyrillic_a, Mod1Mask, "\xD0\xB0", XK_Cyrillic_a);
  alone.keycode = 41;
  EXPECT_EQ(only_key(run(alone)), (KeyEvent { Key::Char, 'f', true }));
  alone.keycode = 10;
  EXPECT_EQ(only_key(run(alone)), (KeyEvent { Key::Char, '1', true }));
  alone.keycode = 9; // Escape's place: no letter there
  EXPECT_TRUE(run(alone).empty());
  // A Latin layout's letters stay its own, wherever its keys lie (AZERTY's
  // A is where QWERTY has Q).
  EXPECT_EQ(only_key(run(press(XK_a, Mod1Mask, "a", XK_q))), (KeyEvent { Key::Char, 'a', true }));
}

TEST(DesktopKeys, CodePageBytesOfCharacters)
{
  struct Case {
    char32_t ch;
    std::uint8_t byte;
  };
  for (Case c : { Case { U'A', 'A' }, Case { U'\u00E9', 0x82 }, Case { U'\u00C4', 0x8E }, Case { U'\u2591', 0xB0 },
           Case { U'\u20AC', 0 }, Case { U'\u263A', 0 }, Case { U'\u2302', 0 }, Case { U'\u00A0', 0xFF } })
    EXPECT_EQ(code_page_byte(c.ch), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.ch);
}

// Buttons 1 to 3 press and release; 4 and 5 turn the wheel once per press;
// the others mean nothing.
TEST(DesktopKeys, ButtonsAndTheWheel)
{
  std::vector<TimedEvent> out;
  translate_button(1, true, { 10, 767 }, 0, out);
  translate_button(1, false, { 10, 0 }, 0, out);
  translate_button(3, true, { 1, 2 }, 0, out);
  translate_button(5, true, { 7, 90 }, 0, out);
  translate_button(5, false, { 7, 90 }, 0, out);
  translate_button(4, true, { 7, 90 }, 0, out);
  translate_button(8, true, { 7, 90 }, 0, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(std::get<PointerEvent>(out[0].event), (PointerEvent { MouseAction::Press, 1, { 10, 767 } }));
  EXPECT_EQ(std::get<PointerEvent>(out[1].event), (PointerEvent { MouseAction::Release, 1, { 10, 0 } }));
  EXPECT_EQ(std::get<PointerEvent>(out[2].event), (PointerEvent { MouseAction::Press, 3, { 1, 2 } }));
  EXPECT_EQ(std::get<PointerEvent>(out[3].event), (PointerEvent { MouseAction::WheelDown, 0, { 7, 90 } }));
  EXPECT_EQ(std::get<PointerEvent>(out[4].event), (PointerEvent { MouseAction::WheelUp, 0, { 7, 90 } }));
}

// With NumLock off the keypad's keys are the ones printed under their
// digits; with it on they type their digits as text.
TEST(DesktopKeys, KeypadKeysWithNumLockOffAreTheirArrowsAndPageKeys)
{
  struct Case {
    KeySym off;
    KeySym on;
    Key key;
    char digit;
  };
  Case const cases[] = {
    { XK_KP_Up, XK_KP_8, Key::Up, '8' },
    { XK_KP_Down, XK_KP_2, Key::Down, '2' },
    { XK_KP_Left, XK_KP_4, Key::Left, '4' },
    { XK_KP_Right, XK_KP_6, Key::Right, '6' },
    { XK_KP_Home, XK_KP_7, Key::Home, '7' },
    { XK_KP_End, XK_KP_1, Key::End, '1' },
    { XK_KP_Page_Up, XK_KP_9, Key::PageUp, '9' },
    { XK_KP_Page_Down, XK_KP_3, Key::PageDown, '3' },
    { XK_KP_Insert, XK_KP_0, Key::Insert, '0' },
    { XK_KP_Delete, XK_KP_Decimal, Key::Delete, '.' },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.off));
    EXPECT_EQ(only_key(run(press(c.off))), (KeyEvent { c.key, 0, false }));
    EXPECT_EQ(only_key(run(press(c.off, ShiftMask))), (KeyEvent { c.key, 0, false }));
    EXPECT_EQ(only_key(run(press(c.on, Mod2Mask, std::string(1, c.digit)))),
        (KeyEvent { Key::Char, static_cast<std::uint8_t>(c.digit), false }));
  }
  EXPECT_EQ(only_key(run(press(XK_KP_Enter, Mod2Mask, "\r"))), (KeyEvent { Key::Enter, 0, false }));
}

}
