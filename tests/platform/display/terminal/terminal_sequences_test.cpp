// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/display/terminal/terminal_sequences.h"

namespace tav::display::terminal {
namespace {

// The encoding decides what a byte above 0x7F turns into: 0x82 goes out as the two bytes C3 A9 in
// UTF-8 but as a plain 'e' in ASCII, and the corner 0xC9 as three bytes or as '+'.
TEST(TerminalSequencesTest, TitleBytesBecomeTheirGlyphs)
{
  EXPECT_EQ(title_sequence("Tavrine", TextEncoding::Utf8), "\x1b]2;Tavrine\a");
  EXPECT_EQ(title_sequence("Tavrine", TextEncoding::Ascii), "\x1b]2;Tavrine\a");
  // 0x82 is e acute, 0xC9 a double-line corner, in code page 850.
  EXPECT_EQ(title_sequence("Caf\x82 \xC9", TextEncoding::Utf8), "\x1b]2;Caf\xC3\xA9 \xE2\x95\x94\a");
  EXPECT_EQ(title_sequence("Caf\x82 \xC9", TextEncoding::Ascii), "\x1b]2;Cafe +\a");
}

TEST(TerminalSequencesTest, NoTitleByteCanEndTheSequenceOrStartAnother)
{
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte)
    every_byte.push_back(static_cast<char>(byte));
  for (auto encoding : { TextEncoding::Utf8, TextEncoding::Ascii }) {
    std::string const sequence = title_sequence(every_byte, encoding);
    ASSERT_TRUE(sequence.starts_with("\x1b]2;"));
    ASSERT_TRUE(sequence.ends_with("\a"));
    // Four bytes of introducer and one closing BEL are cut off. The two assertions above ensure at
    // least five bytes, so the subtraction cannot wrap.
    std::string_view const payload(sequence.data() + 4, sequence.size() - 5);
    for (size_t i = 0; i < payload.size(); ++i) {
      // Where char is signed, a byte such as 0xC3 would be negative and wrongly count as below
      // 0x20, hence the cast.
      auto const byte = static_cast<unsigned char>(payload[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int(byte) << " at " << i;
      if (encoding == TextEncoding::Ascii) {
        EXPECT_LT(byte, 0x80) << "at " << i;
      }
      // A C1 control in UTF-8 is C2 80..C2 9F.
      if (byte == 0xC2 && i + 1 < payload.size()) {
        EXPECT_GE(static_cast<unsigned char>(payload[i + 1]), 0xA0) << "C1 control at " << i;
      }
    }
  }
}

// A name counts when xterm starts it or follows a dot, as in screen.xterm-256color, but not after
// a hyphen, as in my-xterm. Either flag alone is enough to accept a name that would otherwise
// fail, such as foot.
TEST(TerminalSequencesTest, XtermLikeTerminals)
{
  struct Case {
    char const* term;
    TerminfoFlag xt;
    TerminfoFlag tsl;
    bool expected;
  } const cases[] = {
    { "xterm", TerminfoFlag::Absent, TerminfoFlag::Absent, true },
    { "xterm-256color", TerminfoFlag::Absent, TerminfoFlag::Absent, true },
    { "screen.xterm-256color", TerminfoFlag::Absent, TerminfoFlag::Absent, true },
    { "tmux-256color", TerminfoFlag::Absent, TerminfoFlag::Absent, true },
    { "rxvt-unicode", TerminfoFlag::Absent, TerminfoFlag::Absent, true },
    { "vt100", TerminfoFlag::Absent, TerminfoFlag::Absent, false },
    { "linux", TerminfoFlag::Absent, TerminfoFlag::Absent, false },
    { "my-xterm", TerminfoFlag::Absent, TerminfoFlag::Absent, false },
    { "foot", TerminfoFlag::Present, TerminfoFlag::Absent, true },
    { "vt100-status", TerminfoFlag::Absent, TerminfoFlag::Present, true },
  };
  for (auto const& c : cases)
    EXPECT_EQ(is_xterm_like(c.term, c.xt, c.tsl), c.expected) << c.term;
}

// Padding may stand anywhere in a capability and more than once, so text on both sides of it has
// to be joined: the third row loses both marks and keeps ESC[H and ESC[J. A mark without a number
// or a closing bracket is ordinary text.
TEST(TerminalSequencesTest, PaddingIsRemoved)
{
  struct Case {
    char const* capability;
    char const* expected;
  } const cases[] = {
    { "\x1b[m", "\x1b[m" },
    { "\x1b[m$<2>", "\x1b[m" },
    { "\x1b[H$<5*/>\x1b[J$<.5>", "\x1b[H\x1b[J" },
    { "$<10>\x1b[?25h", "\x1b[?25h" },
    // Not padding: kept as they are.
    { "$<", "$<" },
    { "a$<x>b", "a$<x>b" },
    { "a$<>b", "a$<>b" },
    { "cost $<3", "cost $<3" },
  };
  for (auto const& c : cases)
    EXPECT_EQ(without_padding(c.capability), c.expected) << c.capability;
}

// The order of the result is fixed by restore_sequence, not by the assignments here. Leaving the
// alternate screen comes last, so the steps before it still act on that screen.
TEST(TerminalSequencesTest, RestoreSequenceUndoesInReverseOrder)
{
  RestoreParts parts;
  parts.exit_keypad = "\x1b[?1l\x1b>";
  parts.exit_attributes = "\x1b(B\x1b[m";
  parts.normal_cursor = "\x1b[?12l\x1b[?25h";
  parts.move_to_last_line = "\x1b[24;1H";
  parts.exit_alternate_screen = "\x1b[?1049l\x1b[23;0;0t";
  parts.mouse = MouseReporting::On;
  parts.title = TitleStack::Pushed;
  EXPECT_EQ(restore_sequence(parts),
      "\x1b[?1006l\x1b[?1000l"
      "\x1b[23;0t"
      "\x1b[?1l\x1b>"
      "\x1b(B\x1b[m"
      "\x1b[?12l\x1b[?25h"
      "\x1b[24;1H"
      "\x1b[?1049l\x1b[23;0;0t");
}

TEST(TerminalSequencesTest, RestoreSequenceLeavesOutWhatWasNotSet)
{
  // A vt100-like entry: padded sgr0, no alternate screen, no cursor
  // visibility, and neither mouse nor title touched.
  RestoreParts parts;
  parts.exit_keypad = "\x1b[?1l\x1b>";
  // Only the $<2> goes; the 0x0F before it is part of the capability and must be sent.
  parts.exit_attributes = "\x1b[m\x0f$<2>";
  parts.move_to_last_line = "\x1b[24;1H$<5>";
  EXPECT_EQ(restore_sequence(parts), "\x1b[?1l\x1b>\x1b[m\x0f\x1b[24;1H");

  // Default parts must give an empty string, so mouse and title count as untouched until they are
  // set.
  EXPECT_EQ(restore_sequence({}), "");
}

}
}
