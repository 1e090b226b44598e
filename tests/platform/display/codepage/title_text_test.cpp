// SPDX-License-Identifier: MIT
// A window's title as the desktop lists it: UTF-8 for EWMH's names and
// Latin-1 for ICCCM's, where no byte of the title becomes a control.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/title_text.h"

namespace tav::display::codepage {
namespace {

TEST(TitleText, TheTitleInBothTexts)
{
  struct Case {
    char const* what;
    std::string bytes;
    TitleText text;
  };
  Case const cases[] = {
    { "none", "", { "", "" } },
    { "ASCII as it is", "Headlines - items.txt", { "Headlines - items.txt", "Headlines - items.txt" } },
    // 0x82 is é in code page 850, 0xE9 in Latin-1.
    { "an accented letter", "Caf\x82", { "Caf\xC3\xA9", "Caf\xE9" } },
    // 0xC9 is a box-drawing corner, which Latin-1 has not.
    { "a line glyph", "\xC9", { "\xE2\x95\x94", "?" } },
    // The control bytes are the PC pictures: 0x0D a note, 0x1B an arrow.
    { "a carriage return and an escape", "a\rb\x1B",
        { "a\xE2\x99\xAA"
          "b\xE2\x86\x90",
            "a?b?" } },
    { "DEL, a house", "\x7F", { "\xE2\x8C\x82", "?" } },
  };
  for (Case const& c : cases) {
    TitleText const t = title_text(c.bytes);
    EXPECT_EQ(t.utf8, c.text.utf8) << c.what;
    EXPECT_EQ(t.latin1, c.text.latin1) << c.what;
  }
}

TEST(TitleText, NoByteListsAControlAndEveryByteOneCharacter)
{
  for (int b = 0; b < 256; ++b) {
    std::string const one(1, static_cast<char>(b));
    TitleText const t = title_text(one);
    ASSERT_EQ(t.latin1.size(), 1U) << b;
    auto const l = static_cast<unsigned char>(t.latin1[0]);
    EXPECT_FALSE(l < 0x20 || (l >= 0x7F && l <= 0x9F)) << b;
    std::string utf8;
    append_utf8(utf8, unicode_glyph(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(t.utf8, utf8) << b;
    // A character that Latin-1 has is itself there.
    char32_t const cp = unicode_glyph(static_cast<std::uint8_t>(b));
    if (cp >= 0xA0 && cp <= 0xFF) {
      EXPECT_EQ(l, cp) << b;
    }
  }
}

}
}
