// SPDX-License-Identifier: MIT
// The template parser on a small template built here (a frame with one list
// box), then on that template broken one field at a time: every break is
// refused, and nothing outside the bytes is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_names.h"
#include "platform/dialog/dialog_template.h"

namespace {

using tav::dialog::parse_dialog_template;

// Lays out a template the way the resource compiler does: header, items,
// then the texts and the frame's control data.
class TemplateBytes {
  public:
  // Works out to a header at 0, the frame's item at 14, the list box's at 44, the text at 74, its
  // NUL at 83, the control data at 84 and 88 bytes in all. The list box's empty text has offset 83
  // and so shares the frame text's NUL.
  TemplateBytes()
  {
    std::size_t const first = 14;
    std::size_t const texts = first + 2 * 30;
    m_frame_text = texts;
    m_list_text = m_frame_text + 9; // "Headlines" has 9 bytes, then its NUL
    m_ctl = m_list_text + 1;
    // Sizes the buffer before anything is put into it, since the writers below do not grow it. The
    // zeros also serve as the NUL after the text and as the fields that are never set.
    m_bytes.assign(m_ctl + 4, 0);
    put16(2, 0);
    put16(4, 850);
    put16(6, static_cast<std::uint16_t>(first));
    put16(10, 0xFFFF);
    item(first, 1, 1, "Headlines", m_frame_text, 0x80000000u, 0, 0, 416, 130, 261);
    // Offset 28 of an item, where its control data is found, is not written by item(), so the
    // caller sets it: 84 for the frame, 0xFFFF for none on the list box.
    put16(first + 28, static_cast<std::uint16_t>(m_ctl));
    put32(m_ctl, 0x1);
    item(first + 30, 0, 7, "", m_list_text, 0, 1, 1, 413, 111, 260);
    put16(first + 30 + 28, 0xFFFF);
    put16(0, static_cast<std::uint16_t>(m_bytes.size()));
  }

  std::vector<std::uint8_t>& bytes() { return m_bytes; }
  // Low byte first, whatever the machine's own order: 850 is 0x0352 and is stored as 52 03. The
  // caller keeps at + 1 inside the buffer.
  void put16(std::size_t at, std::uint16_t v)
  {
    m_bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    m_bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void put32(std::size_t at, std::uint32_t v)
  {
    put16(at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(at + 2, static_cast<std::uint16_t>(v >> 16));
  }
  std::size_t frame_text() const { return m_frame_text; }

  private:
  // Fills one 30-byte item and copies its text to text_at, without a NUL. Coordinates go in as
  // their 16-bit patterns, so -1 would be stored as 0xFFFF.
  void item(std::size_t at, std::uint16_t children, std::uint16_t class_number, std::string const& text,
      std::size_t text_at, std::uint32_t style, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy,
      std::uint16_t id)
  {
    put16(at + 2, children);
    put16(at + 6, class_number);
    put16(at + 8, static_cast<std::uint16_t>(text.size()));
    put16(at + 10, static_cast<std::uint16_t>(text_at));
    for (std::size_t i = 0; i < text.size(); ++i)
      m_bytes[text_at + i] = static_cast<std::uint8_t>(text[i]);
    put32(at + 12, style);
    put16(at + 16, static_cast<std::uint16_t>(x));
    put16(at + 18, static_cast<std::uint16_t>(y));
    put16(at + 20, static_cast<std::uint16_t>(cx));
    put16(at + 22, static_cast<std::uint16_t>(cy));
    put16(at + 24, id);
    put16(at + 26, 0xFFFF);
  }

  std::vector<std::uint8_t> m_bytes;
  std::size_t m_frame_text { 0 };
  std::size_t m_list_text { 0 };
  std::size_t m_ctl { 0 };
};

// Parses a copy of exactly the template's size, so that AddressSanitizer
// sees any read beyond it.
bool parses(std::vector<std::uint8_t> const& bytes, std::size_t size)
{
  // The size must not exceed the bytes given. For size 0 the copy is empty and its data() may be
  // null, which the parser has to bear.
  std::vector<std::uint8_t> const copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  return parse_dialog_template(copy.data(), copy.size()).has_value();
}

TEST(DialogTemplate, ParsesTheFrameAndItsChildInOrder)
{
  TemplateBytes t;
  auto const parsed = parse_dialog_template(t.bytes().data(), t.bytes().size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->codepage, 850);
  EXPECT_EQ(parsed->focus_item, tav::dialog::template_none);
  ASSERT_EQ(parsed->items.size(), 2u);
  auto const& frame = parsed->items[0];
  EXPECT_EQ(frame.class_name, tav::core::frame_class);
  EXPECT_EQ(frame.text, "Headlines");
  EXPECT_EQ(frame.children, 1);
  EXPECT_EQ(frame.id, 261);
  EXPECT_EQ((std::vector<int> { frame.x, frame.y, frame.cx, frame.cy }), (std::vector<int> { 0, 0, 416, 130 }));
  // The flags come from the frame's four bytes of control data; the list box, having none, gets an
  // empty optional instead of a zero.
  ASSERT_TRUE(frame.frame_flags);
  EXPECT_EQ(*frame.frame_flags, 0x1u);
  auto const& list = parsed->items[1];
  // A class given by number comes out as "#" and the number, while number 1, the frame's, comes
  // out as frame_class.
  EXPECT_EQ(list.class_name, "#7");
  EXPECT_EQ(list.text, "");
  EXPECT_EQ(list.id, 260);
  EXPECT_FALSE(list.frame_flags);
}

// One way to spoil a good template; the name tells in a failure which one was let through.
struct Break {
  const char* name;
  std::function<void(TemplateBytes&)> apply;
};

TEST(DialogTemplate, RefusesEveryFieldOutOfPlace)
{
  // Where the two items start: 14 is the header's size, and 44 is one item of 30 bytes further.
  std::size_t const frame = 14, list = 44;
  Break const breaks[] = {
    { "size beyond the bytes", [](TemplateBytes& t) { t.put16(0, static_cast<std::uint16_t>(t.bytes().size() + 1)); } },
    { "size below the header", [](TemplateBytes& t) { t.put16(0, 13); } },
    { "type not zero", [](TemplateBytes& t) { t.put16(2, 1); } },
    { "presentation parameters", [](TemplateBytes& t) { t.put16(12, 1); } },
    { "first item inside the header", [](TemplateBytes& t) { t.put16(6, 10); } },
    { "first item beyond the end", [](TemplateBytes& t) { t.put16(6, 0xFFF0); } },
    { "more children than items", [=](TemplateBytes& t) { t.put16(frame + 2, 3); } },
    { "unknown class number", [=](TemplateBytes& t) { t.put16(list + 6, 2); } },
    { "text beyond the end", [=](TemplateBytes& t) { t.put16(frame + 10, 0xFFF0); } },
    { "text longer than the bytes", [=](TemplateBytes& t) { t.put16(frame + 8, 0x7FFF); } },
    { "text without its NUL", [=](TemplateBytes& t) { t.bytes()[t.frame_text() + 9] = 'x'; } },
    { "text with a NUL inside", [=](TemplateBytes& t) { t.bytes()[t.frame_text() + 3] = 0; } },
    { "negative width", [=](TemplateBytes& t) { t.put16(list + 20, 0xFFFF); } },
    { "an item's presentation parameters", [=](TemplateBytes& t) { t.put16(list + 26, 0); } },
    { "control data on a list box", [=](TemplateBytes& t) { t.put16(list + 28, 0); } },
    { "control data beyond the end", [=](TemplateBytes& t) { t.put16(frame + 28, 0xFFFE); } },
    { "focus on no item", [](TemplateBytes& t) { t.put16(10, 2); } },
    { "a list box first",
        [=](TemplateBytes& t) {
          t.put16(frame + 6, 7);
          // The frame's control data is taken away as well, since control data on a list box is
          // refused by itself and would hide whether the first item's class is checked.
          t.put16(frame + 28, 0xFFFF);
        } },
  };
  for (auto const& b : breaks) {
    // A fresh template for each break, so that a refusal is due to that break and not to one
    // before it.
    TemplateBytes t;
    b.apply(t);
    EXPECT_FALSE(parses(t.bytes(), t.bytes().size())) << b.name;
  }
}

TEST(DialogTemplate, RefusesEveryTruncation)
{
  TemplateBytes t;
  // The whole template must parse first; otherwise the refusals below would show nothing about
  // size.
  ASSERT_TRUE(parses(t.bytes(), t.bytes().size()));
  for (std::size_t size = 0; size < t.bytes().size(); ++size) {
    // The size field still claims the whole template.
    EXPECT_FALSE(parses(t.bytes(), size)) << size << " bytes";
    // The other way round: all 88 bytes are there but the size field claims fewer. At 87, for
    // instance, the frame's control data at 84 to 87 loses its last byte, and the parser must go
    // by the field.
    TemplateBytes shorter;
    shorter.put16(0, static_cast<std::uint16_t>(size));
    EXPECT_FALSE(parses(shorter.bytes(), shorter.bytes().size())) << "size field " << size;
  }
}

TEST(DialogTemplate, RefusesItemsNestedBeyondEightLevels)
{
  // Nine items, each the only child of the one before it.
  std::size_t const first = 14, count = 10;
  // One byte more than the header and items need: 14 + 10 * 30 + 1 = 315. The last byte, at 314,
  // stays zero and is the NUL that all the empty texts point to.
  std::vector<std::uint8_t> bytes(first + count * 30 + 1, 0);
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(0, static_cast<std::uint16_t>(bytes.size()));
  put16(6, static_cast<std::uint16_t>(first));
  put16(10, 0xFFFF);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t const at = first + i * 30;
    // The last item claims no child, so the child counts agree with the items present and the
    // depth is what is left to refuse: item 9 lies nine levels below the frame, item 0.
    put16(at + 2, i + 1 < count ? 1 : 0);
    put16(at + 6, i == 0 ? 1 : 3);
    put16(at + 10, static_cast<std::uint16_t>(bytes.size() - 1));
    put16(at + 26, 0xFFFF);
    put16(at + 28, 0xFFFF);
  }
  EXPECT_FALSE(parses(bytes, bytes.size()));
  // Eight levels below the frame are still a template.
  put16(first + 8 * 30 + 2, 0);
  EXPECT_TRUE(parses(bytes, bytes.size()));
}

}
