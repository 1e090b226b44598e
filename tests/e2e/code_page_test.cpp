// SPDX-License-Identifier: MIT
// Headlines are code page 850: under a UTF-8 locale each byte of the upper
// half must show as its own character, one cell each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/e2e/utf8.h"

namespace tav::e2e {
namespace {

std::string byte_range(int first, int last)
{
  std::string out;
  for (int byte = first; byte <= last; ++byte)
    out += static_cast<char>(byte);
  return out;
}

// The list's cells from its first column, as many as text has bytes.
std::string shown(const PtyTerminal& term, int row, std::size_t cells)
{
  std::u32string out;
  for (std::size_t i = 0; i < cells; ++i)
    out += shown_char(term.cell(kListLeft + static_cast<int>(i), row));
  return to_utf8(out);
}

TEST(CodePage850, UpperHalfShowsItsCharactersCellByCell)
{
  const std::string lower = byte_range(0x80, 0xCB);
  const std::string upper = byte_range(0xCC, 0xFF) + " SELL";
  // "Café prices: Zürich bourse SELL-off, ½ point" in code page 850.
  const std::string headline = "Caf\x82 prices: Z\x81rich bourse SELL-off, \xab point";
  ProgramSession session(records({ headline, upper, lower }));
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();

  EXPECT_EQ(shown(term, kListTop, lower.size()),
      "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦");
  // 0xF0 is a soft hyphen, shown as a visible hyphen; 0xFF a no-break space.
  EXPECT_EQ(shown(term, kListTop + 1, upper.size()), "╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀ÓßÔÒõÕµþÞÚÛÙýÝ¯´‐±‗¾¶§÷¸°¨·¹³²■\u00A0 SELL");
  EXPECT_EQ(shown(term, kListTop + 2, headline.size()), "Café prices: Zürich bourse SELL-off, ½ point");

  EXPECT_TRUE(list_row_shows(term, kListTop, lower, Selection::Normal));
  EXPECT_TRUE(list_row_shows(term, kListTop + 1, upper, Selection::Normal));
  EXPECT_TRUE(list_row_shows(term, kListTop + 2, headline, Selection::Normal));
  EXPECT_TRUE(dialog_frame_intact(term));
}

}
}
