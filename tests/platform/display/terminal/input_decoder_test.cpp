// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/terminfo_keys.h"

namespace tav::display {

// Drives an input decoder with raw terminal bytes and compares the key and pointer events it gives
// back. Table-style tests go through expect_cases, which starts a fresh decoder for each row and
// uses decode to feed the whole input and then let the timeout pass. The timing and garbage tests
// call feed, deadline and expire themselves with made-up times, so nothing waits on a real clock.
// A sequence that is still incomplete stays in the decoder between calls, and the order and times
// of those calls decide whether it becomes one key, several, or none. The PrintTo overloads are
// googletest's hook for readable failure messages.
void PrintTo(Key key, std::ostream* os)
{
  // The names are looked up by enumerator value, so they must stay in the declaration order of
  // Key. A reordered enum would mislabel failures without breaking a test.
  static constexpr std::array<char const*, 28> names { "Char", "Enter", "Escape", "Tab", "BackTab", "Backspace", "Up",
    "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "Insert", "Delete", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "F11", "F12" };
  // The conversion is to an unsigned type, so a value past the table, or a negative one, fails the
  // size check and prints as "Key?".
  auto index = static_cast<std::size_t>(key);
  *os << (index < names.size() ? names[index] : "Key?");
}

void PrintTo(KeyEvent const& event, std::ostream* os)
{
  *os << (event.alt ? "Alt+" : "");
  PrintTo(event.key, os);
  // The character is printed as a number because it is a code page byte, for example Char(0x82).
  // std::hex is sticky, so std::dec has to put the stream back for whatever is printed next.
  if (event.key == Key::Char)
    *os << "(0x" << std::hex << int(event.ch) << std::dec << ")";
}

void PrintTo(PointerEvent const& event, std::ostream* os)
{
  // Same order as MouseAction's enumerators. A new action needs its name here before an event
  // carrying it can be printed.
  static constexpr std::array<char const*, 5> actions { "Press", "Release", "Move", "WheelUp", "WheelDown" };
  *os << actions[static_cast<std::size_t>(event.action)] << " button " << event.button << " at col " << event.at.x
      << " row " << event.at.y;
}

}

namespace {

using namespace tav::display;
using namespace tav::display::terminal;

// An arbitrary instant, not zero, so that an event whose time was left at zero cannot pass for one
// stamped with the time of its feed.
constexpr Millis k_start = 1000;

// Makes input bytes readable in trace messages: Escape, "[A" and the byte C3 come out as \e[A\xC3.
std::string visible(std::string_view bytes)
{
  std::string text;
  // The loop variable is unsigned because a plain char may be signed. C3 would then be negative
  // and print as FFFFFFC3.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      text += "\\e";
    } else if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

KeyEvent key(Key k)
{
  return KeyEvent { k, 0, false };
}

KeyEvent alt(Key k)
{
  return KeyEvent { k, 0, true };
}

KeyEvent chr(unsigned char c)
{
  return KeyEvent { Key::Char, c, false };
}

KeyEvent alt_chr(unsigned char c)
{
  return KeyEvent { Key::Char, c, true };
}

// Takes zero-based cells, while the terminal reports count from one. A report for 10;5 is
// therefore expected here as column 9, row 4.
PointerEvent mouse(MouseAction action, int button, int col, int row)
{
  return PointerEvent { action, button, { col, row } };
}

// Drops the times, for tests that care only about which events came and in what order.
std::vector<InputEvent> events_of(std::vector<TimedEvent> const& timed)
{
  std::vector<InputEvent> events;
  for (auto const& t : timed)
    events.push_back(t.event);
  return events;
}

// Feeds the bytes in one piece and lets every kept sequence time out, as a
// terminal that sends nothing more would.
std::vector<InputEvent> decode(InputDecoder& decoder, std::string_view bytes)
{
  std::vector<TimedEvent> out;
  decoder.feed(bytes, k_start, out);
  // Expires at exactly the deadline of a sequence begun at k_start, so a lone Escape or a cut-off
  // sequence is settled before the results are compared.
  decoder.expire(k_start + InputDecoder::escape_timeout, out);
  EXPECT_FALSE(decoder.deadline()) << "bytes kept after their deadline";
  return events_of(out);
}

KeyTable table_of(char const* term)
{
  auto table = key_table_for_terminal(term);
  // ADD_FAILURE records the failure without returning, which a function with a result needs, as
  // ASSERT macros only work in void functions. The test then goes on with an empty table.
  if (!table)
    ADD_FAILURE() << "no terminfo entry for " << term << " (Debian's ncurses-base has it)";
  return table.value_or(KeyTable {});
}

struct Case {
  // A std::string rather than a C string, so that a row can hold a zero byte when it is built with
  // an explicit length.
  std::string bytes;
  std::vector<InputEvent> expected;
};

void expect_cases(KeyTable const& table, std::vector<Case> const& cases)
{
  for (auto const& c : cases) {
    SCOPED_TRACE("input \"" + visible(c.bytes) + "\"");
    // A new decoder for each row keeps leftovers of one input from changing the result of the
    // next.
    InputDecoder decoder(table);
    EXPECT_EQ(decode(decoder, c.bytes), c.expected);
  }
}

struct TerminalKey {
  char const* term;
  std::string bytes;
  Key expected;
};

// The same key differs between terminals: F3 is \eOR on xterm, \e[13~ on rxvt and \e[[C on linux.
// The table for the named terminal has to make the difference.
TEST(InputDecoderTerminfo, FunctionKeysAsEachTerminalSendsThem)
{
  std::vector<TerminalKey> const cases {
    { "xterm", "\x1bOR", Key::F3 },
    { "xterm", "\x1b[15~", Key::F5 },
    { "rxvt", "\x1b[13~", Key::F3 },
    { "rxvt", "\x1b[15~", Key::F5 },
    { "linux", "\x1b[[C", Key::F3 },
    { "linux", "\x1b[[E", Key::F5 },
    { "linux", "\x1b[[A", Key::F1 },
    { "screen", "\x1bOR", Key::F3 },
    { "screen", "\x1b[15~", Key::F5 },
    { "xterm", "\x1b[24~", Key::F12 },
    { "rxvt", "\x1b[7~", Key::Home },
    { "linux", "\x1b\t", Key::BackTab },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " input \"" + visible(c.bytes) + "\"");
    InputDecoder decoder(table_of(c.term));
    std::vector<TimedEvent> out;
    // A complete sequence is decoded at once, without waiting for a timeout.
    decoder.feed(c.bytes, k_start, out);
    EXPECT_FALSE(decoder.deadline());
    // Has to be an ASSERT, since the lines after it index the first element.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].event, InputEvent { key(c.expected) });
    EXPECT_EQ(out[0].time, k_start);
  }
}

// An unknown sequence is swallowed whole rather than leaking its tail as typed text: of "\e[24~x"
// only the x after the final ~ comes through.
TEST(InputDecoderTerminfo, FunctionKeysAreNeverGuessedWithoutTheTable)
{
  expect_cases(KeyTable {},
      {
          { "\x1bOR", {} },
          { "\x1bOP", {} },
          { "\x1b[15~", {} },
          { "\x1b[11~", {} },
          { "\x1b[24~x", { chr('x') } },
      });
}

TEST(InputDecoderTerminfo, LongestSequenceWinsOverShorterBuiltInForm)
{
  // The console's F1 starts with "\e[[", itself a complete (unknown) control
  // sequence: only the longer table entry may claim the bytes.
  InputDecoder decoder(table_of("linux"));
  std::vector<TimedEvent> out;
  decoder.feed("\x1b[[", k_start, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.deadline());
  // Five milliseconds later the sequence is still pending, so the A completes \e[[A. Had the first
  // three bytes been settled early, the A would have arrived as a typed letter.
  decoder.feed("A", k_start + 5, out);
  EXPECT_EQ(events_of(out), std::vector<InputEvent> { key(Key::F1) });
}

TEST(InputDecoderTerminfo, TableCannotTakeOverTypedTextOrSingleKeys)
{
  // All entries but the last must be ignored: the empty one, those that do not start with Escape,
  // the bare Escape itself, and the one that maps to Key::Char. The last is an ordinary entry that
  // shows the table is still in use.
  KeyTable const table { {
      { "", Key::F1 },
      { "a", Key::F2 },
      { "xy", Key::F3 },
      { "\x1b", Key::F4 },
      { "\x7f", Key::Delete },
      { "\xC3\xA9", Key::F6 },
      { "\x1b[99~", Key::Char },
      { "\x1b[17~", Key::F6 },
  } };
  expect_cases(table,
      {
          { "axy\xC3\xA9", { chr('a'), chr('x'), chr('y'), chr(0x82) } },
          { "\x1b", { key(Key::Escape) } },
          { "\x7f", { key(Key::Backspace) } },
          { "\x1b[99~", {} },
          { "\x1b[17~", { key(Key::F6) } },
      });
}

// The second parameter carries the modifiers as one plus a bit sum, with 2 for Alt and 4 for Ctrl.
// So 1;3A is Alt+Up, while 1;5C gives a plain Right because Ctrl is not reported. Well-formed but
// unknown sequences, as in the last row, give no event.
TEST(InputDecoderBuiltIn, CursorAndEditingKeysInBothModes)
{
  expect_cases(KeyTable {},
      {
          { "\x1b[A\x1b[B\x1b[C\x1b[D", { key(Key::Up), key(Key::Down), key(Key::Right), key(Key::Left) } },
          { "\x1bOA\x1bOB\x1bOC\x1bOD", { key(Key::Up), key(Key::Down), key(Key::Right), key(Key::Left) } },
          { "\x1b[H\x1b[F\x1bOH\x1bOF", { key(Key::Home), key(Key::End), key(Key::Home), key(Key::End) } },
          { "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", { key(Key::Home), key(Key::End), key(Key::Home), key(Key::End) } },
          { "\x1b[5~\x1b[6~", { key(Key::PageUp), key(Key::PageDown) } },
          { "\x1b[2~\x1b[3~", { key(Key::Insert), key(Key::Delete) } },
          { "\x1b[Z", { key(Key::BackTab) } },
          { "\x1b[1;3A\x1b[3;3~", { alt(Key::Up), alt(Key::Delete) } },
          { "\x1b[1;5C", { key(Key::Right) } },
          { "\x1b[9~\x1b[2A\x1bOx", {} },
      });
}

// Carriage return and line feed each count as Enter, with no merging of a pair. "\eO" and "\e["
// could begin a longer sequence, so they turn into Alt plus a character only once the timeout has
// passed. A second Escape does not become Alt+Escape: the first is reported alone and the second
// may start a sequence, as in Escape followed by Up.
TEST(InputDecoderBuiltIn, SingleBytesAndAlt)
{
  expect_cases(table_of("xterm"),
      {
          { "a Z~", { chr('a'), chr(' '), chr('Z'), chr('~') } },
          { "\r\n\r", { key(Key::Enter), key(Key::Enter), key(Key::Enter) } },
          { "\t\x7f\x08", { key(Key::Tab), key(Key::Backspace), key(Key::Backspace) } },
          { std::string("\x01\x03\x1a\x00q", 5), { chr('q') } },
          { "\x1bx\x1b ", { alt_chr('x'), alt_chr(' ') } },
          { "\x1bO", { alt_chr('O') } },
          { "\x1b[", { alt_chr('[') } },
          { "\x1b\r\x1b\x7f", { alt(Key::Enter), alt(Key::Backspace) } },
          { "\x1b\x1b", { key(Key::Escape), key(Key::Escape) } },
          { "\x1b\x1bOA", { key(Key::Escape), key(Key::Up) } },
          { "\x1b\x01", { key(Key::Escape) } },
      });
}

// C3 A9 is U+00E9, which the code page holds at 0x82. Characters outside the code page and
// malformed sequences vanish without a substitute, but the byte that breaks a sequence is not lost
// with it: C3 followed by "(" still gives "(".
TEST(InputDecoderBuiltIn, Utf8BecomesCodePageBytes)
{
  expect_cases(KeyTable {},
      {
          { "\xC3\xA9", { chr(0x82) } }, // e acute
          { "\xC3\x87\xC3\xBC", { chr(0x80), chr(0x81) } }, { "\xE2\x96\x88", { chr(0xDB) } }, // full block
          { "\xC2\xB6", { chr(0xF4) } }, // pilcrow, also the picture of 0x14
          { "\xE2\x98\xBA", { chr(0x01) } }, // smiley, the picture of 0x01
          { "\xE2\x82\xAC", {} }, // euro sign: not in the code page
          { "\xF0\x9F\x98\x80x", { chr('x') } }, { "\x1b\xC3\xA9", { alt_chr(0x82) } }, { "\xC3(", { chr('(') } },
          { "\xC0\xAF\xE0\x80\xAF", {} }, // overlong forms
          { "\xED\xA0\x80z", { chr('z') } }, // a surrogate
          { "\xF4\x90\x80\x80", {} }, // past U+10FFFF
          { "\xA9\xFF\xFE", {} }, { "\xE2\x96", {} }, // cut short, dropped at the timeout
      });
}

// The low two bits of the code pick the button, 4, 8 and 16 are modifiers that are ignored, 32
// marks motion and 64 the wheel. So 35 is 32 + 3, a move with no button, and 28 is button 1 with
// all three modifiers. A final M is a press and m a release. Reports with a missing or extra
// number, or with code 66, are dropped whole.
TEST(InputDecoderMouse, SgrReports)
{
  expect_cases(KeyTable {},
      {
          { "\x1b[<0;10;5M", { mouse(MouseAction::Press, 1, 9, 4) } },
          { "\x1b[<0;10;5m", { mouse(MouseAction::Release, 1, 9, 4) } },
          { "\x1b[<1;1;1M\x1b[<2;2;3m", { mouse(MouseAction::Press, 2, 0, 0), mouse(MouseAction::Release, 3, 1, 2) } },
          { "\x1b[<64;3;4M\x1b[<65;3;4M",
              { mouse(MouseAction::WheelUp, 0, 2, 3), mouse(MouseAction::WheelDown, 0, 2, 3) } },
          { "\x1b[<35;7;8M\x1b[<32;7;8M", { mouse(MouseAction::Move, 0, 6, 7), mouse(MouseAction::Move, 1, 6, 7) } },
          { "\x1b[<16;2;2M\x1b[<28;2;2M", { mouse(MouseAction::Press, 1, 1, 1), mouse(MouseAction::Press, 1, 1, 1) } },
          { "\x1b[<0;0;0M", { mouse(MouseAction::Press, 1, 0, 0) } },
          { "\x1b[<0;300;200M", { mouse(MouseAction::Press, 1, 299, 199) } },
          { "\x1b[<0;1Mx\x1b[<0;1;1;1M\x1b[<;1;1M\x1b[<66;1;1M", { chr('x') } },
      });
}

// This older form sends each value as one byte offset by 32, so column 10 travels as 42. The
// largest value that fits is 223.
std::string x10(int code, int x, int y)
{
  return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(x + 32) + static_cast<char>(y + 32);
}

// Code 3 means a release without saying of which button. The release expected after a press with
// code 2 therefore carries button 3, the one that press named.
TEST(InputDecoderMouse, X10Reports)
{
  expect_cases(KeyTable {},
      {
          { x10(0, 10, 5), { mouse(MouseAction::Press, 1, 9, 4) } },
          { x10(2, 1, 1) + x10(3, 4, 4), { mouse(MouseAction::Press, 3, 0, 0), mouse(MouseAction::Release, 3, 3, 3) } },
          { x10(64, 2, 2) + x10(65, 2, 2),
              { mouse(MouseAction::WheelUp, 0, 1, 1), mouse(MouseAction::WheelDown, 0, 1, 1) } },
          { x10(32, 5, 6) + x10(35, 5, 6), { mouse(MouseAction::Move, 1, 4, 5), mouse(MouseAction::Move, 0, 4, 5) } },
          // Raw coordinate bytes past 0x7F are not text, and 0 clamps to the first cell.
          { x10(0, 200, 0), { mouse(MouseAction::Press, 1, 199, 0) } },
          { x10(0, 1, 1) + "q", { mouse(MouseAction::Press, 1, 0, 0), chr('q') } },
      });
}

TEST(InputDecoderTiming, LoneEscapeOnlyAfterTheTimeout)
{
  InputDecoder decoder(table_of("xterm"));
  std::vector<TimedEvent> out;
  decoder.feed("\x1b", k_start, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(decoder.deadline());
  EXPECT_EQ(*decoder.deadline(), k_start + InputDecoder::escape_timeout);

  // One millisecond early must change nothing: no event, and the deadline still stands.
  decoder.expire(k_start + InputDecoder::escape_timeout - 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.deadline());

  decoder.expire(k_start + InputDecoder::escape_timeout, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].event, InputEvent { key(Key::Escape) });
  // The key carries the time it was typed, not the later time at which the timeout settled it.
  EXPECT_EQ(out[0].time, k_start);
  EXPECT_FALSE(decoder.deadline());
}

// A remote link with 100 ms of jitter delivers the pieces of a key sequence
// sent in two packets up to that far apart; the Escape key itself must still
// act within 100 ms of being typed.
TEST(InputDecoderTiming, PiecesUpToEightyFiveMillisecondsApartAreStillOneKey)
{
  struct Gap {
    std::string first;
    std::string second;
    Millis gap;
    Key expected;
  };
  for (Gap const& g : std::vector<Gap> {
           { "\x1b", "[B", 60, Key::Down },
           { "\x1b", "[A", 85, Key::Up },
           { "\x1b[", "6~", 85, Key::PageDown },
           { "\x1bO", "P", 70, Key::F1 },
       }) {
    SCOPED_TRACE(visible(g.first) + " | " + visible(g.second) + " " + std::to_string(g.gap) + " ms apart");
    InputDecoder decoder(table_of("xterm"));
    std::vector<TimedEvent> out;
    decoder.feed(g.first, k_start, out);
    // The input loop wakes at the deadline when nothing came before it.
    if (auto const due = decoder.deadline(); due && *due <= k_start + g.gap)
      decoder.expire(*due, out);
    decoder.feed(g.second, k_start + g.gap, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].event, InputEvent { key(g.expected) });
  }
  InputDecoder decoder(table_of("xterm"));
  std::vector<TimedEvent> out;
  decoder.feed("\x1b", k_start, out);
  ASSERT_TRUE(decoder.deadline());
  // Together with the 85 ms gaps above, this pins the timeout to between 86 and 100 ms. At 85 the
  // loop would already expire the Escape before the second piece arrived.
  EXPECT_LE(*decoder.deadline() - k_start, 100);
}

TEST(InputDecoderTiming, SequenceSplitAcrossFeeds)
{
  struct Split {
    std::string first;
    std::string second;
    std::vector<InputEvent> expected;
  };
  // In the report split inside a number, "1" and "2" must join to column 12, which is cell 11. In
  // " !!" the bytes 32, 33, 33 stand for code 0 at 1;1, the first cell.
  std::vector<Split> const cases {
    { "\x1b[1", "5~", { key(Key::F5) } }, { "\x1b", "OR", { key(Key::F3) } },
    { "ab\x1bO", "Rc", { chr('a'), chr('b'), key(Key::F3), chr('c') } }, { "\xC3", "\xA9", { chr(0x82) } },
    { "\x1b[<0;1", "2;3M", { mouse(MouseAction::Press, 1, 11, 2) } },
    { "\x1b[M", " !!", { mouse(MouseAction::Press, 1, 0, 0) } },
    { "\x1b[1", "\x1b[A", { key(Key::Up) } }, // an interrupted sequence is dropped
  };
  for (auto const& c : cases) {
    SCOPED_TRACE("input \"" + visible(c.first) + "\" then \"" + visible(c.second) + "\"");
    InputDecoder decoder(table_of("xterm"));
    std::vector<TimedEvent> out;
    decoder.feed(c.first, k_start, out);
    // Marks where the second feed's events begin. For "ab\eO" then "Rc", a and b already came out
    // of the first feed, while F3 and c must carry the time of the feed that completed them.
    auto before = out.size();
    ASSERT_TRUE(decoder.deadline());
    EXPECT_EQ(*decoder.deadline(), k_start + InputDecoder::escape_timeout);
    decoder.feed(c.second, k_start + 20, out);
    EXPECT_FALSE(decoder.deadline());
    EXPECT_EQ(events_of(out), c.expected);
    for (auto i = before; i < out.size(); ++i)
      EXPECT_EQ(out[i].time, k_start + 20);
  }
}

TEST(InputDecoderTiming, EverySplitDecodesLikeOnePiece)
{
  std::string const input = "ab\x1bOR\x1b[15~\x1b[<0;10;5M\x1b[<0;10;5m\xC3\xA9\x1bx\r\x1b[3~\x1b[1;3A"
                            "\x1b[M !!\x1b[99;99zq\x1b\x1b[A";
  InputDecoder whole(table_of("xterm"));
  auto expected = decode(whole, input);
  // Guards the reference itself, since a wrong whole-input result would otherwise be what each
  // split is measured against. The unknown \e[99;99z adds nothing to the fifteen.
  ASSERT_EQ(expected.size(), 15u);
  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes: \"" + visible(input.substr(0, cut)) + "\"");
    InputDecoder decoder(table_of("xterm"));
    std::vector<TimedEvent> out;
    decoder.feed(input.substr(0, cut), k_start, out);
    // One millisecond is far below the timeout, so a difference from the whole input can only come
    // from where the cut falls.
    decoder.feed(input.substr(cut), k_start + 1, out);
    decoder.expire(k_start + 1 + InputDecoder::escape_timeout, out);
    EXPECT_EQ(events_of(out), expected);
  }
  InputDecoder bytewise(table_of("xterm"));
  std::vector<TimedEvent> out;
  for (char c : input)
    bytewise.feed(std::string_view(&c, 1), k_start, out);
  bytewise.expire(k_start + InputDecoder::escape_timeout, out);
  EXPECT_EQ(events_of(out), expected);
}

TEST(InputDecoderGarbage, EndlessControlSequenceKeepsBoundedState)
{
  InputDecoder decoder(table_of("xterm"));
  std::vector<TimedEvent> out;
  decoder.feed("\x1b[", k_start, out);
  // Semicolons and digits are parameter bytes, so none of the roughly 19,600 bytes fed by the loop
  // ends the sequence. expire is not called either, which leaves the decoder to limit what it
  // keeps by itself.
  std::string const chunk(97, ';');
  for (int i = 0; i < 200; ++i) {
    decoder.feed(chunk, k_start + i, out);
    decoder.feed("1", k_start + i, out);
    ASSERT_LE(decoder.kept_bytes(), 64u);
  }
  // The rest of the overlong sequence, up to its final byte, is skipped; what
  // follows it is input again.
  decoder.feed("1;2A"
               "x",
      k_start + 300, out);
  EXPECT_EQ(events_of(out), std::vector<InputEvent> { chr('x') });
}

TEST(InputDecoderGarbage, UnfinishedOverlongSequenceEndsAtTheTimeout)
{
  InputDecoder decoder(KeyTable {});
  std::vector<TimedEvent> out;
  decoder.feed("\x1b[" + std::string(500, '7'), k_start, out);
  ASSERT_TRUE(decoder.deadline());
  decoder.expire(*decoder.deadline(), out);
  EXPECT_FALSE(decoder.deadline());
  // The digits would be further parameters if the overlong sequence were still being skipped.
  // Arriving as typed characters, they show that the timeout ended it.
  decoder.feed("12", k_start + 100, out);
  EXPECT_EQ(events_of(out), (std::vector<InputEvent> { chr('1'), chr('2') }));
}

TEST(InputDecoderGarbage, RandomBytesNeverCrashOrPileUp)
{
  // A fixed seed, so that a failing run can be repeated with the same standard library.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 40);
  // Bytes that start sequences are common in the mix, so the decoder spends
  // its time inside sequences rather than on plain text.
  std::string const alphabet = "\x1b\x1b\x1b[[O<;M~0123456789mAR\xC3\xE2\xF0\x80\xBF";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  InputDecoder decoder(table_of("xterm"));
  std::vector<TimedEvent> out;
  Millis now = k_start;
  std::size_t fed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    for (int n = length(random); n > 0; --n)
      bytes += static_cast<char>(byte(random) < 128 ? alphabet[pick(random)] : byte(random));
    decoder.feed(bytes, now, out);
    fed += bytes.size();
    ASSERT_LE(decoder.kept_bytes(), 64u);
    // Steps of 0 to 79 ms interleave feeding and expiry, so sequences are continued in some rounds
    // and may be cut off by time in others.
    now += byte(random) % 80;
    decoder.expire(now, out);
  }
  decoder.expire(now + InputDecoder::escape_timeout, out);
  EXPECT_FALSE(decoder.deadline());
  // No input byte may yield more than one event on average, which bounds the output by the input.
  EXPECT_LE(out.size(), fed);
  for (auto const& timed : out) {
    if (auto const* m = std::get_if<PointerEvent>(&timed.event)) {
      ASSERT_GE(m->at.x, 0);
      ASSERT_GE(m->at.y, 0);
      ASSERT_GE(m->button, 0);
      // Whatever numbers a garbled report holds, buttons stay within 0 for none and 1 to 3, and
      // cells never go negative.
      ASSERT_LE(m->button, 3);
    }
  }
}

}
