// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/e2e/terminal_input.h"

namespace tav::e2e {
namespace {

// Checks key, text and mouse encoders against literal byte strings. KeyCase rows from three tables
// run through one encode_key test, while each MouseCase row is encoded twice, once per mouse
// encoding, and both results are compared. The stream operators print a failing row's inputs
// beside the byte mismatch. Key names and the Alt and Ctrl text encoders are checked directly,
// without tables. No state passes between cases, so a new row can go anywhere in its table.
struct KeyCase {
  TermKey key;
  Mod mods;
  CursorKeys cursor_keys;
  std::string_view bytes;
};

// Prints the inputs only, because EXPECT_EQ already shows both byte strings. Scoped enums do not
// convert to integers by themselves, hence the cast for mods.
std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
  return out << c.key << " mods " << static_cast<unsigned>(c.mods) << " cursor keys "
             << (c.cursor_keys == CursorKeys::Application ? "application" : "normal");
}

class EncodeKey : public testing::TestWithParam<KeyCase> { };

TEST_P(EncodeKey, MatchesXterm)
{
  // The expected bytes are a view of a string literal, so they outlive the test, but their length
  // stops at the first NUL; a row cannot expect a NUL byte this way.
  const KeyCase& c = GetParam();
  EXPECT_EQ(encode_key(c.key, c.mods, c.cursor_keys), c.bytes) << c;
}

constexpr auto App = CursorKeys::Application;
constexpr auto Norm = CursorKeys::Normal;

// Shift+Tab and BackTab must give the same bytes, and Ctrl+Enter the same as plain Enter.
INSTANTIATE_TEST_SUITE_P(Plain, EncodeKey,
    testing::Values(KeyCase { TermKey::Enter, Mod::None, App, "\r" },
        KeyCase { TermKey::Escape, Mod::None, App, "\x1b" }, KeyCase { TermKey::Tab, Mod::None, App, "\t" },
        KeyCase { TermKey::Tab, Mod::Shift, App, "\x1b[Z" }, KeyCase { TermKey::BackTab, Mod::None, Norm, "\x1b[Z" },
        KeyCase { TermKey::Backspace, Mod::None, App, "\x7f" }, KeyCase { TermKey::Enter, Mod::Alt, App, "\x1b\r" },
        KeyCase { TermKey::Backspace, Mod::Alt, App, "\x1b\x7f" }, KeyCase { TermKey::Enter, Mod::Ctrl, App, "\r" }));

// Application mode changes only unmodified keys: Up is ESC O A there, but Shift+Up is the CSI form
// in either mode. The modifier number is one plus the flags, so Shift+Ctrl is 1+1+4=6 and all
// three together are 1+1+2+4=8.
INSTANTIATE_TEST_SUITE_P(CursorMovement, EncodeKey,
    testing::Values(KeyCase { TermKey::Up, Mod::None, App, "\x1bOA" },
        KeyCase { TermKey::Down, Mod::None, App, "\x1bOB" }, KeyCase { TermKey::Right, Mod::None, App, "\x1bOC" },
        KeyCase { TermKey::Left, Mod::None, App, "\x1bOD" }, KeyCase { TermKey::Home, Mod::None, App, "\x1bOH" },
        KeyCase { TermKey::End, Mod::None, App, "\x1bOF" }, KeyCase { TermKey::Up, Mod::None, Norm, "\x1b[A" },
        KeyCase { TermKey::Left, Mod::None, Norm, "\x1b[D" }, KeyCase { TermKey::Home, Mod::None, Norm, "\x1b[H" },
        KeyCase { TermKey::End, Mod::None, Norm, "\x1b[F" }, KeyCase { TermKey::Up, Mod::Shift, App, "\x1b[1;2A" },
        KeyCase { TermKey::Right, Mod::Ctrl, App, "\x1b[1;5C" },
        KeyCase { TermKey::End, Mod::Shift | Mod::Ctrl, Norm, "\x1b[1;6F" },
        KeyCase { TermKey::Left, Mod::Shift | Mod::Alt | Mod::Ctrl, App, "\x1b[1;8D" }));

// F1 to F4 use the SS3 form whatever the cursor-key mode, and switch to CSI 1;m once modified. The
// numbers from F5 on skip 16 and 22, so they cannot be computed from the key's number with one
// offset.
INSTANTIATE_TEST_SUITE_P(EditingAndFunctionKeys, EncodeKey,
    testing::Values(KeyCase { TermKey::Insert, Mod::None, App, "\x1b[2~" },
        KeyCase { TermKey::Delete, Mod::None, App, "\x1b[3~" }, KeyCase { TermKey::PageUp, Mod::None, App, "\x1b[5~" },
        KeyCase { TermKey::PageDown, Mod::None, Norm, "\x1b[6~" }, KeyCase { TermKey::F1, Mod::None, Norm, "\x1bOP" },
        KeyCase { TermKey::F2, Mod::None, App, "\x1bOQ" }, KeyCase { TermKey::F3, Mod::None, Norm, "\x1bOR" },
        KeyCase { TermKey::F4, Mod::None, App, "\x1bOS" }, KeyCase { TermKey::F5, Mod::None, App, "\x1b[15~" },
        KeyCase { TermKey::F6, Mod::None, App, "\x1b[17~" }, KeyCase { TermKey::F7, Mod::None, App, "\x1b[18~" },
        KeyCase { TermKey::F8, Mod::None, App, "\x1b[19~" }, KeyCase { TermKey::F9, Mod::None, App, "\x1b[20~" },
        KeyCase { TermKey::F10, Mod::None, App, "\x1b[21~" }, KeyCase { TermKey::F11, Mod::None, App, "\x1b[23~" },
        KeyCase { TermKey::F12, Mod::None, App, "\x1b[24~" }, KeyCase { TermKey::F3, Mod::Shift, App, "\x1b[1;2R" },
        KeyCase { TermKey::F10, Mod::Shift, App, "\x1b[21;2~" },
        KeyCase { TermKey::PageUp, Mod::Ctrl, App, "\x1b[5;5~" },
        KeyCase { TermKey::Delete, Mod::Alt, App, "\x1b[3;3~" }));

TEST(KeyName, NamesFollowTheEnumeration)
{
  EXPECT_EQ(key_name(TermKey::Enter), "Enter");
  EXPECT_EQ(key_name(TermKey::PageDown), "PageDown");
  EXPECT_EQ(key_name(TermKey::F1), "F1");
  EXPECT_EQ(key_name(TermKey::F12), "F12");
}

TEST(EncodeText, AltPrefixesEscapeAndCtrlMapsToC0)
{
  // The hex escape ends at the x because x is not a hex digit; a letter from a to f there would be
  // swallowed by it.
  EXPECT_EQ(encode_alt("x"), "\x1bx");
  // A multi-byte character gets one ESC in front of the whole of it, not one per byte.
  EXPECT_EQ(encode_alt("é"), "\x1b\xc3\xa9");
  EXPECT_EQ(encode_ctrl('a'), "\x01");
  EXPECT_EQ(encode_ctrl('c'), "\x03");
  // The low five bits give the control code: 'Z' is 0x5a, which leaves 0x1a, and 'a' is 0x61,
  // which leaves 0x01.
  EXPECT_EQ(encode_ctrl('Z'), "\x1a");
  EXPECT_EQ(encode_ctrl('['), "\x1b");
  EXPECT_EQ(encode_ctrl('\\'), "\x1c");
  EXPECT_EQ(encode_ctrl('?'), "\x7f");
  // Built by count, since a "\0" literal would compare as an empty string.
  EXPECT_EQ(encode_ctrl(' '), std::string(1, '\0'));
  EXPECT_THROW(encode_ctrl('1'), std::invalid_argument);
}

// One event with its expected bytes in each encoding; nullopt means that encoding must produce
// nothing.
struct MouseCase {
  TermMouseEvent event;
  std::optional<std::string> sgr;
  std::optional<std::string> legacy;
};

// The numbers printed are enumerator positions, not wire codes: WheelUp shows as button 3, though
// it is sent as 64.
std::ostream& operator<<(std::ostream& out, const MouseCase& c)
{
  return out << "button " << static_cast<int>(c.event.button) << " action " << static_cast<int>(c.event.action)
             << " at " << c.event.col << "," << c.event.row << " mods " << static_cast<unsigned>(c.event.mods);
}

class EncodeMouse : public testing::TestWithParam<MouseCase> { };

TEST_P(EncodeMouse, InBothEncodings)
{
  const MouseCase& c = GetParam();
  EXPECT_EQ(encode_mouse(c.event, MouseEncoding::Sgr), c.sgr) << c;
  EXPECT_EQ(encode_mouse(c.event, MouseEncoding::Legacy), c.legacy) << c;
}

using B = TermMouseButton;
using A = TermMouseAction;
const std::optional<std::string> kNothing;

// Adds 32 to the code and 33 to the zero-based position, so legacy(0, 4, 2) ends in space, '%',
// '#'. Column 222 gives 255, the largest value one byte can hold.
std::string legacy(int code, int col, int row)
{
  return std::string("\x1b[M") + char(32 + code) + char(33 + col) + char(33 + row);
}

// Codes are sums: Shift 4, Alt 8, Ctrl 16, motion 32, so Ctrl with the right button is 2+16=18.
// SGR keeps the button on release and marks it with a final m; Legacy sends 3 for any button, so
// Ctrl with a left release is 16 in one and 3+16=19 in the other.
INSTANTIATE_TEST_SUITE_P(Events, EncodeMouse,
    testing::Values(MouseCase { { B::Left, A::Press, 0, 0 }, "\x1b[<0;1;1M", legacy(0, 0, 0) },
        MouseCase { { B::Left, A::Release, 4, 2 }, "\x1b[<0;5;3m", legacy(3, 4, 2) },
        MouseCase { { B::Middle, A::Press, 9, 9 }, "\x1b[<1;10;10M", legacy(1, 9, 9) },
        MouseCase { { B::Right, A::Release, 1, 2 }, "\x1b[<2;2;3m", legacy(3, 1, 2) },
        MouseCase { { B::WheelUp, A::Press, 3, 4 }, "\x1b[<64;4;5M", legacy(64, 3, 4) },
        MouseCase { { B::WheelDown, A::Press, 3, 4 }, "\x1b[<65;4;5M", legacy(65, 3, 4) },
        MouseCase { { B::Left, A::Motion, 7, 1 }, "\x1b[<32;8;2M", legacy(32, 7, 1) },
        MouseCase { { B::None, A::Motion, 7, 1 }, "\x1b[<35;8;2M", legacy(35, 7, 1) },
        MouseCase { { B::Left, A::Press, 0, 0, Mod::Shift }, "\x1b[<4;1;1M", legacy(4, 0, 0) },
        MouseCase { { B::Left, A::Press, 0, 0, Mod::Alt }, "\x1b[<8;1;1M", legacy(8, 0, 0) },
        MouseCase { { B::Right, A::Press, 0, 0, Mod::Ctrl }, "\x1b[<18;1;1M", legacy(18, 0, 0) },
        MouseCase { { B::Left, A::Release, 0, 0, Mod::Ctrl }, "\x1b[<16;1;1m", legacy(19, 0, 0) },
        MouseCase { { B::Left, A::Press, 300, 100 }, "\x1b[<0;301;101M", kNothing },
        MouseCase { { B::Left, A::Press, 222, 0 }, "\x1b[<0;223;1M", legacy(0, 222, 0) },
        MouseCase { { B::WheelUp, A::Release, 0, 0 }, kNothing, kNothing },
        MouseCase { { B::None, A::Press, 0, 0 }, kNothing, kNothing },
        MouseCase { { B::None, A::Release, 0, 0 }, kNothing, kNothing },
        MouseCase { { B::Left, A::Press, -1, 0 }, kNothing, kNothing }));

}
}
