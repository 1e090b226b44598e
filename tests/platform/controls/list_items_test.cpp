// SPDX-License-Identifier: MIT
// The list's item storage against a plain model: insertions at the top, the
// end and in between, texts of every length (empty, longer than a chunk),
// clearing and refilling, and two lists sharing the memory that one lets go.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/controls/list_items.h"
#include "tests/support/headless_session.h"

namespace {

using tav::controls::ListItems;

std::deque<std::string> contents(ListItems const& items)
{
  std::deque<std::string> all;
  for (std::size_t i = 0; i < items.size(); ++i)
    all.emplace_back(items.text(i));
  return all;
}

std::string text_for(std::size_t n)
{
  // Lengths from 0 to 96, so that texts straddle the chunks' ends.
  return std::string(n % 97, static_cast<char>('a' + n % 26)) + std::to_string(n);
}

struct Fill {
  char const* name;
  std::size_t count;
  // Where insertion n goes, given the list's size before it.
  std::size_t (*where)(std::size_t n, std::size_t size);
};

TEST(ListItems, MatchesAModelWhereverItemsGo)
{
  Fill const fills[] {
    { "all at the top", 5000, [](std::size_t, std::size_t) -> std::size_t { return 0; } },
    { "all at the end", 5000, [](std::size_t, std::size_t size) { return size; } },
    { "alternating ends", 6000, [](std::size_t n, std::size_t size) { return n % 2 ? size : 0; } },
    { "in between", 3000, [](std::size_t n, std::size_t size) { return size == 0 ? 0 : (n * 7919) % (size + 1); } },
  };
  for (Fill const& fill : fills) {
    SCOPED_TRACE(fill.name);
    ListItems items;
    std::deque<std::string> model;
    for (int round = 0; round < 2; ++round) {
      for (std::size_t n = 0; n < fill.count; ++n) {
        std::size_t const at = fill.where(n, model.size());
        std::string const text = text_for(n + round);
        ASSERT_TRUE(items.insert(at, text));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), text);
      }
      ASSERT_EQ(contents(items), model) << "round " << round;
      items.clear();
      model.clear();
      EXPECT_TRUE(items.empty());
    }
  }
}

TEST(ListItems, TakesTextsLongerThanAChunkBesideShortOnes)
{
  ListItems items;
  std::string const huge(600 * 1024, 'x');
  ASSERT_TRUE(items.insert(0, "short"));
  ASSERT_TRUE(items.insert(1, huge));
  ASSERT_TRUE(items.insert(0, ""));
  ASSERT_TRUE(items.insert(3, "after"));
  EXPECT_EQ(contents(items), (std::deque<std::string> { "", "short", huge, "after" }));
}

TEST(ListItems, HoldsItsCapFromEitherEndAndRefusesOneMore)
{
  // Every insertion at the top, then every one at the end: each side must
  // have room for the whole cap.
  for (bool at_end : { false, true }) {
    SCOPED_TRACE(at_end ? "at the end" : "at the top");
    ListItems items;
    for (std::size_t n = 0; n < ListItems::max_items; ++n)
      ASSERT_TRUE(items.insert(at_end ? n : 0, std::to_string(n))) << n;
    EXPECT_FALSE(items.insert(0, "one too many"));
    EXPECT_FALSE(items.insert(items.size(), "one too many"));
    ASSERT_EQ(items.size(), ListItems::max_items);
    std::size_t const last = ListItems::max_items - 1;
    EXPECT_EQ(items.text(0), at_end ? "0" : std::to_string(last));
    EXPECT_EQ(items.text(last), at_end ? std::to_string(last) : "0");
  }
}

TEST(ListItems, ListsFilledFromMemoryAnotherLetGoKeepTheirOwnTexts)
{
  // The first list's chunks go to the second when it is cleared and
  // destroyed; a list that lives on beside them must not share any. The
  // memory is kept for the next list while a window system runs.
  tav::testing::HeadlessSession session;
  session.start();
  ListItems survivor;
  {
    ListItems first;
    for (std::size_t n = 0; n < 4000; ++n)
      ASSERT_TRUE(first.insert(0, "first " + std::to_string(n)));
    first.clear();
    for (std::size_t n = 0; n < 4000; ++n)
      ASSERT_TRUE(survivor.insert(0, "survivor " + std::to_string(n)));
  }
  ListItems second;
  for (std::size_t n = 0; n < 4000; ++n)
    ASSERT_TRUE(second.insert(0, "second " + std::to_string(n)));
  for (std::size_t i = 0; i < 4000; ++i) {
    ASSERT_EQ(survivor.text(i), "survivor " + std::to_string(3999 - i));
    ASSERT_EQ(second.text(i), "second " + std::to_string(3999 - i));
  }
}

}
