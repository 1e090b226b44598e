// SPDX-License-Identifier: MIT
// The program's own key repeat: when each repeat of a held key is due, at
// the rate and after the delay the compositor gives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/wayland/key_repeat.h"

namespace tav::display::wayland {

namespace {

// The times at which repeats come when the caller wakes at each deadline
// that next() gives, for `count` repeats.
std::vector<Millis> repeat_times(KeyRepeat& repeat, int count)
{
  std::vector<Millis> times;
  for (int i = 0; i < count; ++i) {
    auto const at = repeat.next();
    if (!at)
      break;
    // Just before the deadline nothing is due.
    EXPECT_FALSE(repeat.due(*at - 1)) << "repeat " << i << " came before " << *at;
    EXPECT_EQ(repeat.due(*at), 77U) << "repeat " << i << " did not come at " << *at;
    times.push_back(*at);
  }
  return times;
}

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRate)
{
  struct Case {
    std::int32_t rate, delay;
    std::vector<Millis> expected; // from a press at 1000
  } const cases[] = {
    { 25, 600, { 1600, 1640, 1680, 1720 } },
    { 33, 250, { 1250, 1280, 1310, 1340 } }, // 30.3 ms: counted from the press, not rounded each time
    { 1, 0, { 1000, 2000, 3000, 4000 } }, { 5000, 10, { 1010, 1011, 1012, 1013 } }, // at most one a millisecond
    { 40, -5, { 1000, 1025, 1050, 1075 } }, // a negative delay is none
  };
  for (auto const& c : cases) {
    KeyRepeat repeat;
    repeat.set(c.rate, c.delay);
    repeat.press(77, 1000);
    EXPECT_EQ(repeat_times(repeat, 4), c.expected) << "rate " << c.rate << ", delay " << c.delay;
  }
}

TEST(KeyRepeat, ThirtyThreeASecondIsThirtyThreeInASecond)
{
  KeyRepeat repeat;
  repeat.set(33, 0);
  repeat.press(77, 0);
  auto const times = repeat_times(repeat, 34);
  ASSERT_EQ(times.size(), 34U);
  EXPECT_EQ(times.front(), 0);
  EXPECT_LE(times[33], 1000);
  EXPECT_GT(times[33], 990);
}

TEST(KeyRepeat, NothingRepeatsAtRateZeroOrBeforeAPress)
{
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.next());
  EXPECT_FALSE(repeat.due(1'000'000));
  repeat.set(0, 100);
  repeat.press(77, 0);
  EXPECT_FALSE(repeat.next());
  EXPECT_FALSE(repeat.due(1'000'000));
  // Rate 0 stops a key already repeating, too.
  repeat.set(30, 100);
  repeat.press(77, 0);
  ASSERT_TRUE(repeat.next());
  repeat.set(0, 100);
  EXPECT_FALSE(repeat.next());
}

TEST(KeyRepeat, OnlyTheRepeatedKeysReleaseStopsIt)
{
  KeyRepeat repeat;
  repeat.set(25, 600);
  repeat.press(77, 0);
  repeat.press(78, 100); // the later key repeats instead
  EXPECT_EQ(repeat.next(), 700);
  repeat.release(77);
  EXPECT_EQ(repeat.next(), 700);
  EXPECT_EQ(repeat.due(700), 78U);
  repeat.release(78);
  EXPECT_FALSE(repeat.next());
  EXPECT_FALSE(repeat.due(10'000));

  repeat.press(77, 0);
  repeat.stop();
  EXPECT_FALSE(repeat.next());
}

TEST(KeyRepeat, ALateWakeTakesOneRepeatAndTheNextIsAhead)
{
  KeyRepeat repeat;
  repeat.set(25, 600);
  repeat.press(77, 0);
  // The program was busy for a second past the first deadline: one repeat,
  // not the 25 it missed, and the next one after now.
  EXPECT_EQ(repeat.due(1600), 77U);
  EXPECT_FALSE(repeat.due(1600));
  auto const next = repeat.next();
  ASSERT_TRUE(next);
  EXPECT_GT(*next, 1600);
  EXPECT_LE(*next, 1640);
  EXPECT_EQ(*next, 1640); // on the press's grid: 600 + 26 x 40
}

}

}
