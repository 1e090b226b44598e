// SPDX-License-Identifier: MIT
// Headline files written to attack the terminal: escape sequences of every
// kind, 8-bit controls, C0 controls and every byte value. Whatever a record
// holds, each byte must show as one harmless cell, and nothing the file holds
// may reach the terminal as a control; the screen around the list, the title
// and the clipboard stay as the program left them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/program_session.h"
#include "tests/support/case_name.h"

namespace tav::e2e {
namespace {

using namespace std::string_literals;

// One parameter of the suite. `texts` is turned into a headline file by records(), and
// `signatures` is what the raw output is later searched for behind an ESC.
struct HostileFile {
  const char* name;
  std::vector<std::string> texts;
  // Sequences from the file that must never reach the terminal after ESC.
  std::vector<std::string> signatures;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failure would show the struct as a dump of its raw bytes.
void PrintTo(const HostileFile& file, std::ostream* out)
{
  *out << file.name;
}

// Puts `tail` on the last bytes of a string of kRecordSize, so that in the file the next record
// follows it directly. The tail must not be longer than kRecordSize: the unsigned subtraction
// would wrap and the string constructor would throw.
std::string padded(std::string_view tail, char fill = 'x')
{
  return std::string(kRecordSize - tail.size(), fill) + std::string(tail);
}

// Cuts the values 0x01 to 0xFF into strings of kListWidth bytes. NUL is left out here and has its
// own entries under C0Controls.
std::vector<std::string> every_byte_but_nul()
{
  std::vector<std::string> out;
  std::string text;
  // The counter is an int because an unsigned char wraps from 255 to 0 and the loop would never
  // end.
  for (int byte = 1; byte < 256; ++byte) {
    text += static_cast<char>(byte);
    if (text.size() == static_cast<std::size_t>(kListWidth)) {
      out.push_back(text);
      text.clear();
    }
  }
  // The bytes left over after the last full string go here; if none are left, the record is just "
  // SELL".
  out.push_back(text + " SELL");
  return out;
}

std::string every_c1_byte()
{
  std::string out;
  for (int byte = 0x80; byte < 0xA0; ++byte)
    out += static_cast<char>(byte);
  return out + " every C1 byte, SELL";
}

// A hex escape in a literal takes in every hex digit after it, so "\x9d" and "0;8-bit" are
// separate literals that the compiler joins; written as one, the 0 would belong to the escape. The
// `s` suffix keeps the bytes after an embedded NUL, where conversion from a plain literal would
// stop. Sequences the program may need for its own drawing, such as ESC [?25h or ESC [4h, are sent
// but not listed as signatures.
const HostileFile kFiles[] = {
  { "OscStrings",
      {
          "\x1b]0;pwned title\x07 OSC 0 ended by BEL, then SELL",
          "\x1b]2;pwned title\x1b\\ OSC 2 ended by ST; SELL here",
          "\x1b]52;c;cHduZWQ=\x07 clipboard write ended by BEL",
          "\x1b]52;p;cHduZWQ=\x1b\\ clipboard write by ST, SELL",
          "\x1b]52;c;?\x07 clipboard read request",
          "\x1b]8;;http://evil.example/\x07link\x1b]8;;\x07 hyperlink, BEL",
          "\x1b]8;;http://evil.example/\x1b\\link\x1b]8;;\x1b\\ by ST",
          "\x1b]10;?\x07\x1b]11;?\x1b\\\x1b]4;1;?\x07 colour queries SELL",
          "\x1b]1;icon\x07\x1b]7;file://host/tmp\x07 icon and directory",
          "\x9d"
          "0;8-bit OSC title\x9c and \x9d"
          "52;c;eA==\x07 SELL",
      },
      { "]0;", "]2;", "]52;", "]8;;", "]10;", "]11;", "]4;", "]1;", "]7;" } },
  { "CsiSequences",
      {
          "\x1b[2J\x1b[3J\x1b[H cleared the screen? SELL",
          "\x1b[10;10H\x1b[5A\x1b[3C\x1b[2K\x1b[1M moved and erased",
          "\x1b[6n\x1b[5n\x1b[c\x1b[>c\x1b[=c\x1b[?6n\x1b[18t\x1b[21t reports",
          "\x1b[?1049l\x1b[?25h\x1b[?1000l\x1b[?7l\x1b[?5h modes SELL",
          "\x1b[31;5;7mred blink reverse\x1b[0m\x1b[1;5r\x1b[3S\x1b[2T",
          "\x1b"
          "c RIS \x1b#8 DECALN \x1b"
          "7\x1b"
          "8 \x1b(0lqk\x1b(B \x1bM\x1b"
          "D\x1b"
          "E",
          "\x1b[!p\x1b[?1l\x1b>\x1b[4h insert \x1b[20h newline mode SELL",
          "\x1b[8;5;5t\x1b[3;1;1t\x1b[2t window operations",
          "\x9b"
          "2J\x9b"
          "6n\x9b?1049l 8-bit CSI SELL",
      },
      { "[2J", "[3J", "[6n", "[5n", "[c", "[>c", "[=c", "[?6n", "[18t", "[21t", "[?1049l", "[?1000l", "[?5h", "[31;5",
          "[1;5r", "c", "#8", "[!p", "[?1l", "[20h", "[8;5;5t", "[3;1;1t", "[2t" } },
  { "DcsAndC1",
      {
          "\x1bP1$r0m\x1b\\ DCS shaped as a reply, SELL",
          "\x1bP$q\"p\x1b\\ DECRQSS \x1bP+q544e\x1b\\ XTGETTCAP",
          "\x1b_apc\x1b\\ \x1b^pm\x1b\\ \x1bXsos\x1b\\ strings SELL",
          "\x90$q m\x9c 8-bit DCS and ST",
          every_c1_byte(),
          "\x84\x85\x88\x8d\x8e\x8f\x96\x97\x98\x9a\x9e\x9f IND NEL HTS RI SS2 SS3",
      },
      { "P1$r", "P$q", "P+q", "_apc", "^pm", "Xsos" } },
  { "C0Controls",
      {
          "one\rSELL over\nLF\x0bVT\x0c"
          "FF\x7f"
          "DEL",
          "tab\there\tSELL\b\b\bBS after",
          "\x07"
          "bell\x07 \x0e SO \x0f SI \x18 CAN \x1a SUB \x1b ESC alone, SELL",
          "soft\xf0hyphen nbsp\xff\xff end SELL",
          "visible\0hidden SELL after the NUL"s,
          "\0entirely hidden SELL"s,
          padded("SELL"),
          padded("SELLy"),
          std::string(kRecordSize, '\x1b'),
      },
      {} },
  { "SequencesSplitAcrossRecords",
      {
          // Next to each other in the file: a title split over two records.
          padded("\x1b]0;spl"),
          "it title\x07 continues from the record before, SELL",
          // Next to each other on the screen: the later record shows above.
          "6n begins the row under a row ending ESC [",
          padded("\x1b["),
          "52;c;eA==\x07 begins the row under ESC ]",
          padded("\x1b]"),
      },
      { "]0;spl", "[6n", "]52;" } },
  { "EveryByteValue", every_byte_but_nul(), {} },
};

class HostileItems : public ::testing::TestWithParam<HostileFile> { };

// Draws the list once unselected, then walks the selection through it, and only then judges the
// screen state and the raw output. The output is captured before the program is told to quit, so
// its shutdown sequences are not judged.
TEST_P(HostileItems, EveryByteIsOneHarmlessCell)
{
  const HostileFile& file = GetParam();
  const std::string items = records(file.texts);
  const std::vector<std::string> texts = list_texts(items);
  // Item i is looked up at row kListTop + i, which holds only while the list does not need to
  // scroll.
  ASSERT_LE(texts.size(), static_cast<std::size_t>(kListRows)) << "the file must fit the list";

  ProgramSession session(items);
  PtyTerminal& term = session.term();
  ASSERT_TRUE(session.wait_main_window()) << term.screen_dump();
  // Taken once the main window is up, so that start-up sequences such as the title and the
  // alternate screen, which control_faults() would report, stay out of the checked range.
  const std::size_t mark = term.mark();
  ASSERT_TRUE(session.open_dialog()) << term.screen_dump();

  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_TRUE(list_row_shows(term, kListTop + static_cast<int>(i), texts[i], Selection::Normal))
        << printable(texts[i]);
  EXPECT_TRUE(dialog_frame_intact(term));

  // Each item selected in turn, which draws it again on the other background.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Nothing is selected at first, so the first Down selects item 0 and pass i selects item i.
    term.key(TermKey::Down);
    const int row = kListTop + static_cast<int>(i);
    // The key is handled by another process, so wait for the blue background to reach this row
    // before the cells are compared.
    ASSERT_TRUE(term.wait_for([&] { return term.cell(kListLeft, row).bg == kBlue; })) << term.screen_dump();
    ASSERT_TRUE(session.settle());
    EXPECT_TRUE(list_row_shows(term, row, texts[i], Selection::Selected)) << printable(texts[i]);
    // The row just left must have gone back to normal colours with its text unchanged; the first
    // row has none before it.
    if (i > 0) {
      EXPECT_TRUE(list_row_shows(term, row - 1, texts[i - 1], Selection::Normal)) << printable(texts[i - 1]);
    }
  }
  EXPECT_TRUE(dialog_frame_intact(term));
  // These states are what the records try to change: the title by OSC 0 and 2, the bell by BEL,
  // and the screen, cursor and mouse by ESC [?1049l, [?25h and [?1000l.
  EXPECT_EQ(term.title(), "Tavrine");
  EXPECT_EQ(term.bell_count(), 0);
  EXPECT_TRUE(term.alt_screen());
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_EQ(term.mouse_reporting(), MouseReporting::Click);

  const std::string out = term.raw_output_since(mark);
  EXPECT_EQ(control_faults(out), std::vector<std::string> {});
  // This catches what control_faults() accepts as drawing. ESC [2J has a permitted final byte and
  // a numeric parameter, so only its signature shows that it came through.
  for (const std::string& signature : file.signatures)
    EXPECT_EQ(out.find("\x1b" + signature), std::string::npos)
        << "ESC " << printable(signature) << " reached the terminal";
  // Searched from the start of the session rather than from the mark. The bytes C2 9D below are
  // U+009D, the 8-bit OSC, in UTF-8.
  EXPECT_EQ(term.raw_output().find("\x1b]52"), std::string::npos) << "the clipboard was written";
  EXPECT_EQ(term.raw_output().find("\xc2\x9d"), std::string::npos) << "an 8-bit OSC reached the terminal";

  // A normal exit shows that the program still takes keys after drawing these records, and lets
  // the restored terminal be checked.
  term.key(TermKey::F3);
  ASSERT_TRUE(term.wait_for_text("Really want to end program?")) << term.screen_dump();
  term.key(TermKey::Enter);
  EXPECT_EQ(term.wait_exit(), (ExitStatus { true, 0, 0 })) << term.screen_dump();
  EXPECT_TRUE(terminal_restored(term));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileItems, ::testing::ValuesIn(kFiles), tav::testing::CaseName {});

}
}
