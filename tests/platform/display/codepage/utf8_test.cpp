// SPDX-License-Identifier: MIT
// The one UTF-8 reader: every scalar value reads back from its encoding,
// and the forms Unicode calls ill-formed (overlong, surrogate, past
// U+10FFFF, a stray continuation, a cut sequence) give no character.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/utf8.h"

namespace {

using tav::display::codepage::append_utf8;
using tav::display::codepage::decode_utf8;

std::string hex(std::string_view bytes)
{
  std::string out;
  char one[4];
  for (unsigned char b : bytes) {
    std::snprintf(one, sizeof one, "%02X ", b);
    out += one;
  }
  return out;
}

TEST(Utf8, EveryScalarValueReadsBackFromItsEncoding)
{
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue;
    std::string bytes;
    append_utf8(bytes, c);
    bytes += "x";
    auto const step = decode_utf8(bytes);
    ASSERT_EQ(step.length, bytes.size() - 1) << hex(bytes);
    ASSERT_EQ(step.value, std::optional<char32_t>(c)) << hex(bytes);
  }
}

TEST(Utf8, IllFormedBytesGiveNoCharacterAndStartAfreshAtTheOffendingByte)
{
  struct Case {
    std::string_view bytes;
    std::size_t length; // 0: incomplete, more may come
  };
  Case const cases[] = {
    { "\xC0\xAF", 1 }, // overlong '/'
    { "\xC1\x81", 1 }, // overlong 'A'
    { "\xE0\x80\xAF", 1 }, // overlong '/' in three bytes
    { "\xF0\x80\x80\xAF", 1 }, // and in four
    { "\xED\xA0\x80", 1 }, // the first high surrogate
    { "\xED\xBF\xBF", 1 }, // the last low surrogate
    { "\xF4\x90\x80\x80", 1 }, // U+110000
    { "\xF5\x80\x80\x80", 1 }, // no lead byte past F4
    { "\xFF", 1 },
    { "\x80", 1 }, // a continuation with no lead
    { "\xE2\x28\xA1", 1 }, // '(' where a continuation belongs
    { "\xF0\x9F\x98", 0 }, // cut short
    { "\xC3", 0 },
    { "", 0 },
  };
  for (Case const& c : cases) {
    auto const step = decode_utf8(c.bytes);
    EXPECT_EQ(step.length, c.length) << hex(c.bytes);
    EXPECT_FALSE(step.value) << hex(c.bytes);
  }
}

}
