// SPDX-License-Identifier: MIT
// FindKeyword: the first byte offset of a keyword in a text, or -1.
#include <gtest/gtest.h>

#include <string>

#include "shell/tavrine.h"

namespace {

struct KeywordCase {
  const char* text;
  const char* keyword;
  SHORT found;
};

TEST(FindKeyword, FindsTheFirstOccurrenceByExactBytes)
{
  KeywordCase const cases[] = {
    { "", "SELL", -1 },
    { "SELL", "SELL", 0 },
    { "xSELL", "SELL", 1 },
    { "SELLSELL", "SELL", 0 },
    { "SSELL", "SELL", 1 },
    { "SELSELL", "SELL", 3 },
    { "UNSELLABLE", "SELL", 2 },
    { "SEL", "SELL", -1 },
    { "sell", "SELL", -1 },
    { "Sell", "SELL", -1 },
    { "AAAB", "AAB", 1 },
    { "abc", "", 0 },
    { "", "", -1 },
  };
  for (auto const& c : cases)
    EXPECT_EQ(FindKeyword(c.text, c.keyword), c.found) << "\"" << c.text << "\" / \"" << c.keyword << "\"";
}

// Bytes of the upper half are compared as themselves: none is folded onto
// another byte or onto ASCII, whatever the signedness of char.
TEST(FindKeyword, UpperHalfBytesMatchOnlyThemselves)
{
  for (int k = 0x80; k <= 0xFF; ++k) {
    std::string const keyword(1, static_cast<char>(k));
    for (int t = 0x01; t <= 0xFF; ++t) {
      std::string const text = std::string("ab") + static_cast<char>(t) + "cd";
      SHORT const expected = t == k ? 2 : -1;
      ASSERT_EQ(FindKeyword(text.c_str(), keyword.c_str()), expected)
          << "keyword 0x" << std::hex << k << ", byte 0x" << t;
    }
    std::string const text = "x" + std::string(1, static_cast<char>(k)) + "SELL";
    EXPECT_EQ(FindKeyword(text.c_str(), (keyword + "SELL").c_str()), 1) << std::hex << k;
  }
}

}
