// SPDX-License-Identifier: MIT
// X's presses as the keyboard's watcher is told them, their symbols named
// from X's own table; and the desktop's key symbols are X's numbers.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "platform/display/raster/key_symbols.h"
#include "platform/display/x11/x_input.h"

namespace tav::display::x11 {

namespace {

KeyStroke press(KeySym sym, unsigned state = 0, std::string text = {})
{
  KeyStroke p;
  p.sym = static_cast<std::uint32_t>(sym);
  p.plain = static_cast<std::uint32_t>(sym >= XK_A && sym <= XK_Z ? sym - XK_A + XK_a : sym);
  p.state = state;
  p.text = std::move(text);
  return p;
}

}

TEST(XInput, TheDesktopsKeySymbolsAreXsNumbers)
{
  namespace k = raster::keysym;
  struct Case {
    char const* what;
    std::uint32_t ours;
    KeySym x;
  };
  Case const cases[] = {
    { "no symbol", k::no_symbol, NoSymbol },
    { "BackSpace", k::BackSpace, XK_BackSpace },
    { "Tab", k::Tab, XK_Tab },
    { "Return", k::Return, XK_Return },
    { "Escape", k::Escape, XK_Escape },
    { "Home", k::Home, XK_Home },
    { "Left", k::Left, XK_Left },
    { "Up", k::Up, XK_Up },
    { "Right", k::Right, XK_Right },
    { "Down", k::Down, XK_Down },
    { "Page_Up", k::Page_Up, XK_Page_Up },
    { "Page_Down", k::Page_Down, XK_Page_Down },
    { "End", k::End, XK_End },
    { "Insert", k::Insert, XK_Insert },
    { "Delete", k::Delete, XK_Delete },
    { "ISO_Left_Tab", k::ISO_Left_Tab, XK_ISO_Left_Tab },
    { "KP_Tab", k::KP_Tab, XK_KP_Tab },
    { "KP_Enter", k::KP_Enter, XK_KP_Enter },
    { "KP_Home", k::KP_Home, XK_KP_Home },
    { "KP_Left", k::KP_Left, XK_KP_Left },
    { "KP_Up", k::KP_Up, XK_KP_Up },
    { "KP_Right", k::KP_Right, XK_KP_Right },
    { "KP_Down", k::KP_Down, XK_KP_Down },
    { "KP_Page_Up", k::KP_Page_Up, XK_KP_Page_Up },
    { "KP_Page_Down", k::KP_Page_Down, XK_KP_Page_Down },
    { "KP_End", k::KP_End, XK_KP_End },
    { "KP_Insert", k::KP_Insert, XK_KP_Insert },
    { "KP_Delete", k::KP_Delete, XK_KP_Delete },
    { "F1", k::F1, XK_F1 },
    { "F12", k::F12, XK_F12 },
    { "0", k::digit_0, XK_0 },
    { "9", k::digit_9, XK_9 },
    { "A", k::A, XK_A },
    { "Z", k::Z, XK_Z },
    { "a", k::a, XK_a },
    { "z", k::z, XK_z },
    { "Shift", k::shift_bit, ShiftMask },
    { "Control", k::control_bit, ControlMask },
    { "Alt", k::alt_bit, Mod1Mask },
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.ours, c.x) << c.what;
}

// What a screen reader is told of each key: the symbol and its name, the
// modifiers as they came, and the text only when it is a graphic
// character, cut at a whole character where it does not fit.
TEST(XInput, KeyReportsForTheKeyboardsWatcher)
{
  struct Case {
    char const* what;
    KeyStroke stroke;
    bool release;
    std::uint32_t symbol;
    char const* text;
    char const* name;
  };
  std::string const long_text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  Case const cases[] = {
    { "a letter", press(XK_a, 0, "a"), false, XK_a, "a", "a" },
    { "Shift+A", press(XK_A, ShiftMask, "A"), false, XK_A, "A", "A" },
    { "a release", press(XK_Down), true, XK_Down, "", "Down" },
    { "the keypad's Enter", press(XK_KP_Enter, Mod2Mask, "\r"), false, XK_KP_Enter, "", "KP_Enter" },
    { "Space types no graphic", press(XK_space, 0, " "), false, XK_space, "", "space" },
    { "composed text without a symbol", press(NoSymbol, 0, "\xC3\xA9"), false, 0, "\xC3\xA9", "" },
    { "text longer than the room", press(XK_eacute, 0, long_text), false, XK_eacute,
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "eacute" },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    KeyStroke stroke = c.stroke;
    stroke.keycode = 116;
    if (c.symbol == 0)
      stroke.plain = NoSymbol;
    KeyReport const r = report_named(stroke, c.release);
    EXPECT_EQ(r.release, c.release);
    EXPECT_EQ(r.symbol, c.symbol);
    EXPECT_EQ(r.code, 116);
    EXPECT_EQ(r.modifiers, stroke.state);
    EXPECT_STREQ(r.text.data(), c.text);
    EXPECT_STREQ(r.name.data(), c.name);
  }
}

}
