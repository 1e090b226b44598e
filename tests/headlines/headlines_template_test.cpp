// SPDX-License-Identifier: MIT
// The headlines dialog's template, byte by byte against the documented
// layout, and the template parser's answer to it and to broken copies of it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/dialog/dialog_template.h"
#include "shell/tavrine.h"
#include "tests/support/headless_session.h"

// Holds the dialog template to its byte layout in two ways: straight from the bytes through u16
// and u32, and through parse_dialog_template. Offsets count from the template's start: a 14-byte
// header, three items of 30 bytes at 14, 44 and 74, then texts and control data from 104 to 124.
// The damaged variants are private copies edited with put16, so the shared array stays intact from
// test to test. The last test registers two such copies as resources and runs WinDlgBox on them,
// to see that a failed dialog leaves no window behind.
extern "C" const BYTE abHeadlinesTemplate[125];

namespace {

using tav::dialog::parse_dialog_template;
using Bytes = std::vector<std::uint8_t>;

// Puts the value together low byte first, so neither the host's byte order nor the alignment of
// the offset matters: 0x52 followed by 0x03 gives 0x0352, or 850. There is no bounds check; at + 1
// must lie inside the array.
USHORT u16(const BYTE* b, std::size_t at)
{
  return static_cast<USHORT>(b[at] | (b[at + 1] << 8));
}

ULONG u32(const BYTE* b, std::size_t at)
{
  // The high word is widened before the shift; as a USHORT it would be promoted to int, and 0x9400
  // shifted by 16 does not fit a signed 32-bit int. Words 0x0090 and 0x9400 give 0x94000090.
  return u16(b, at) | (static_cast<ULONG>(u16(b, at + 2)) << 16);
}

Bytes template_copy()
{
  return Bytes(abHeadlinesTemplate, abHeadlinesTemplate + sizeof abHeadlinesTemplate);
}

// Overwrites two bytes in place and never grows the buffer, so at + 1 must already be inside it.
void put16(Bytes& b, std::size_t at, USHORT value)
{
  b[at] = static_cast<std::uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(HeadlinesTemplate, HeaderFollowsTheLayout)
{
  const BYTE* t = abHeadlinesTemplate;
  ASSERT_EQ(sizeof abHeadlinesTemplate, 125u);
  EXPECT_EQ(u16(t, 0), 125) << "template size";
  EXPECT_EQ(u16(t, 2), 0) << "type";
  EXPECT_EQ(u16(t, 4), 850) << "code page";
  EXPECT_EQ(u16(t, 6), 14) << "offset of the first item";
  EXPECT_EQ(u16(t, 8), 1) << "template status";
  EXPECT_EQ(u16(t, 10), 0xFFFF) << "focus item";
  EXPECT_EQ(u16(t, 12), 0) << "presentation parameters";
}

// Expected fields of one item. The text and control data offsets count from the start of the
// template, not from the item.
struct ItemLayout {
  std::size_t at;
  USHORT children;
  USHORT class_number;
  USHORT cch_text;
  USHORT off_text;
  ULONG style;
  SHORT x, y, cx, cy;
  USHORT id;
  USHORT off_ctl;
};

TEST(HeadlinesTemplate, ItemsFollowTheLayout)
{
  // The frame's child count of 2 claims the two items that follow it. An empty text still has an
  // offset, because its terminator takes a byte: 104 for the frame, 109 for the list.
  ItemLayout const expected[] = {
    { 14, 2, 1, 0, 104, 0x94000090UL, 5, 7, 416, 130, IDD_HEADLINES, 105 },
    { 44, 0, 7, 0, 109, 0x80020002UL, 1, 1, 412, 110, IDL_HEADLINES, 0xFFFF },
    { 74, 0, 5, 14, 110, 0x80010501UL, 1, 115, 410, 14, IDT_HEADLINES, 0xFFFF },
  };
  const BYTE* t = abHeadlinesTemplate;
  for (auto const& e : expected) {
    SCOPED_TRACE("item at " + std::to_string(e.at));
    EXPECT_EQ(u16(t, e.at + 0), 0) << "status";
    EXPECT_EQ(u16(t, e.at + 2), e.children) << "children";
    // Zero here makes the next field a class number. A nonzero value is the length of a class
    // name, and the next field is then its offset, as the damaged copies below use it.
    EXPECT_EQ(u16(t, e.at + 4), 0) << "predefined class";
    EXPECT_EQ(u16(t, e.at + 6), e.class_number) << "class number";
    EXPECT_EQ(u16(t, e.at + 8), e.cch_text) << "text length";
    EXPECT_EQ(u16(t, e.at + 10), e.off_text) << "text offset";
    EXPECT_EQ(u32(t, e.at + 12), e.style) << "style";
    EXPECT_EQ(static_cast<SHORT>(u16(t, e.at + 16)), e.x);
    EXPECT_EQ(static_cast<SHORT>(u16(t, e.at + 18)), e.y);
    EXPECT_EQ(static_cast<SHORT>(u16(t, e.at + 20)), e.cx);
    EXPECT_EQ(static_cast<SHORT>(u16(t, e.at + 22)), e.cy);
    EXPECT_EQ(u16(t, e.at + 24), e.id) << "id";
    EXPECT_EQ(u16(t, e.at + 26), 0xFFFF) << "presentation parameters";
    EXPECT_EQ(u16(t, e.at + 28), e.off_ctl) << "control data";
  }
}

// The tail is packed without gaps: 104 the frame's terminator, 105 to 108 its control data, 109
// the list's terminator, 110 to 123 the title, 124 its terminator.
TEST(HeadlinesTemplate, TextsAndControlDataFollowTheItems)
{
  const BYTE* t = abHeadlinesTemplate;
  EXPECT_EQ(t[104], 0) << "the frame's empty text";
  EXPECT_EQ(u32(t, 105), 0u) << "the frame's control data: no frame flags";
  EXPECT_EQ(t[109], 0) << "the list's empty text";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 110), 14), "News Headlines");
  EXPECT_EQ(t[124], 0) << "the title's terminator";
}

TEST(HeadlinesTemplate, ParserReadsTheDialogFromIt)
{
  auto const parsed = parse_dialog_template(abHeadlinesTemplate, sizeof abHeadlinesTemplate);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->codepage, 850);
  EXPECT_EQ(parsed->focus_item, tav::dialog::template_none);
  // Must stop the test on failure, since the three items are indexed below.
  ASSERT_EQ(parsed->items.size(), 3u);

  auto const& frame = parsed->items[0];
  // A predefined class comes out of the parser as a number sign and its class number.
  EXPECT_EQ(frame.class_name, "#1");
  EXPECT_EQ(frame.children, 2);
  EXPECT_EQ(frame.id, IDD_HEADLINES);
  EXPECT_EQ(frame.style, 0x94000090UL);
  EXPECT_EQ(frame.text, "");
  EXPECT_EQ(frame.frame_flags, 0u);
  EXPECT_EQ((std::array<SHORT, 4> { frame.x, frame.y, frame.cx, frame.cy }), (std::array<SHORT, 4> { 5, 7, 416, 130 }));

  auto const& list = parsed->items[1];
  EXPECT_EQ(list.class_name, "#7");
  EXPECT_EQ(list.id, IDL_HEADLINES);
  EXPECT_EQ(list.style, 0x80020002UL);
  EXPECT_EQ(list.text, "");
  EXPECT_FALSE(list.frame_flags);
  EXPECT_EQ((std::array<SHORT, 4> { list.x, list.y, list.cx, list.cy }), (std::array<SHORT, 4> { 1, 1, 412, 110 }));

  auto const& title = parsed->items[2];
  EXPECT_EQ(title.class_name, "#5");
  EXPECT_EQ(title.id, IDT_HEADLINES);
  EXPECT_EQ(title.style, 0x80010501UL);
  EXPECT_EQ(title.text, "News Headlines");
  EXPECT_EQ(
      (std::array<SHORT, 4> { title.x, title.y, title.cx, title.cy }), (std::array<SHORT, 4> { 1, 115, 410, 14 }));
}

// Each cut copy is a buffer of exactly its length, so a parser that read
// past it would be caught by the address sanitizer.
TEST(HeadlinesTemplate, ParserRefusesEveryTruncatedCopy)
{
  for (std::size_t length = 0; length < sizeof abHeadlinesTemplate; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    Bytes cut(abHeadlinesTemplate, abHeadlinesTemplate + length);
    EXPECT_FALSE(parse_dialog_template(cut.data(), cut.size())) << "size field 125";
    // Lengths 0 and 1 have no room for the size field. From 2 on, the second attempt makes the
    // field agree with the buffer, so the refusal has to come from what the cut removed.
    if (length >= 2) {
      put16(cut, 0, static_cast<USHORT>(length));
      EXPECT_FALSE(parse_dialog_template(cut.data(), cut.size())) << "size field made to match";
    }
  }
}

struct BrokenTemplate {
  const char* name;
  std::function<void(Bytes&)> change;
};

TEST(HeadlinesTemplate, ParserRefusesInconsistentTemplates)
{
  // Offsets are written as item start plus field. Some limits are tight: control data at 123 needs
  // four bytes and would end at 127, past 125; a title length of 15 puts the terminator at 125,
  // one past the end; a length of 13 finds the last letter at 123 instead of a zero. Focus item 3
  // is one above the last index, 2.
  BrokenTemplate const cases[] = {
    { "size field one larger than the buffer", [](Bytes& b) { put16(b, 0, 126); } },
    { "size field 0xFFFF", [](Bytes& b) { put16(b, 0, 0xFFFF); } },
    { "size field smaller than the header", [](Bytes& b) { put16(b, 0, 13); } },
    { "first item past the end", [](Bytes& b) { put16(b, 6, 125); } },
    { "first item inside the header", [](Bytes& b) { put16(b, 6, 2); } },
    { "title text past the end", [](Bytes& b) { put16(b, 74 + 10, 200); } },
    { "frame control data past the end", [](Bytes& b) { put16(b, 14 + 28, 123); } },
    { "title without terminator", [](Bytes& b) { b[124] = 'X'; } },
    { "title one byte longer than its text", [](Bytes& b) { put16(b, 74 + 8, 15); } },
    { "title one byte shorter than its text", [](Bytes& b) { put16(b, 74 + 8, 13); } },
    { "unknown class number 8 for the list", [](Bytes& b) { put16(b, 44 + 6, 8); } },
    { "unknown class number 0 for the title", [](Bytes& b) { put16(b, 74 + 6, 0); } },
    { "class name past the end", [](Bytes& b) { put16(b, 44 + 4, 5), put16(b, 44 + 6, 122); } },
    { "frame with 3 children, the third past the end", [](Bytes& b) { put16(b, 14 + 2, 3); } },
    { "frame with 0xFFFF children", [](Bytes& b) { put16(b, 14 + 2, 0xFFFF); } },
    { "list with a child past the end", [](Bytes& b) { put16(b, 44 + 2, 1); } },
    { "negative cx of the list", [](Bytes& b) { put16(b, 44 + 20, 0xFFFF); } },
    { "negative cx of the frame", [](Bytes& b) { put16(b, 14 + 20, 0x8000); } },
    { "negative cy of the title", [](Bytes& b) { put16(b, 74 + 22, 0xFFFE); } },
    { "first item not a frame", [](Bytes& b) { put16(b, 14 + 6, 7), put16(b, 14 + 28, 0xFFFF); } },
    { "focus item beyond the items", [](Bytes& b) { put16(b, 10, 3); } },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one case's damage cannot cause the next one's refusal.
    Bytes b = template_copy();
    c.change(b);
    EXPECT_FALSE(parse_dialog_template(b.data(), b.size()));
  }
}

std::size_t live_windows()
{
  return tav::core::window_count();
}

int g_broken_dialog_messages = 0;

MRESULT counting_dialog_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  // Counted before the default procedure runs, so messages sent during creation count too.
  ++g_broken_dialog_messages;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The registered bytes must outlive the test: the resource table keeps the
// address, not a copy.
Bytes const& broken_template(int which)
{
  static Bytes const refused_by_parser = [] {
    Bytes b = template_copy();
    put16(b, 44 + 20, 0xFFFF);
    return b;
  }();
  // Parses, but names a class that does not exist, so the list cannot be
  // created after the frame was.
  static Bytes const unknown_class = [] {
    Bytes b = template_copy();
    const char name[] = "NoClass";
    // The size grows by 8, to 133, because sizeof name includes the terminator, while the length
    // stored in the item is 7. The resize must come before the memcpy, which writes from byte 125
    // on.
    put16(b, 0, 125 + sizeof name);
    b.resize(125 + sizeof name);
    std::memcpy(b.data() + 125, name, sizeof name);
    put16(b, 44 + 4, 7);
    put16(b, 44 + 6, 125);
    return b;
  }();
  return which == 0 ? refused_by_parser : unknown_class;
}

TEST(HeadlinesTemplate, DialogFromABrokenTemplateFailsAndLeavesNoWindow)
{
  // If the parser refused this copy, the second round would fail as early as the first and would
  // not show that a half-built dialog is cleaned up.
  ASSERT_TRUE(tav::dialog::parse_dialog_template(broken_template(1).data(), broken_template(1).size()))
      << "the second template must reach window creation";
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "refused by the parser" : "class that does not exist");
    tav::testing::HeadlessSession session;
    session.start();
    auto const& bytes = broken_template(which);
    // Each round has its own id, so the second cannot be served the first one's bytes.
    ULONG const id = 0x7F00 + static_cast<ULONG>(which);
    ASSERT_TRUE(WinAddResource(0, RT_DIALOG, id, bytes.data(), static_cast<ULONG>(bytes.size())));
    // Taken with the session already running, so windows that exist before the dialog count on
    // both sides.
    std::size_t const before = live_windows();
    g_broken_dialog_messages = 0;
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, counting_dialog_proc, 0, id, nullptr), 0xFFFFu);
    EXPECT_EQ(live_windows(), before);
    // The other round has no such expectation: its frame exists before the list fails, and may
    // have been sent messages.
    if (which == 0) {
      EXPECT_EQ(g_broken_dialog_messages, 0) << "no dialog was made, so its procedure heard nothing";
    }
  }
}

}
