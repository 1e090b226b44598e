// SPDX-License-Identifier: MIT
// Waiting on a condition: it holds as soon as the condition does, it gives
// up at the deadline, and a condition that comes true in the last pause
// still counts.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e_gui/eventually.h"

namespace tav::e2e_gui {

using namespace std::chrono_literals;

TEST(Eventually, HoldsOnTheAskThatFindsTheConditionTrue)
{
  int asks = 0;
  EXPECT_TRUE(eventually([&] { return ++asks == 3; }, 10s, 1ms));
  EXPECT_EQ(asks, 3);
}

TEST(Eventually, GivesUpAtTheDeadlineWhenTheConditionNeverHolds)
{
  auto const start = std::chrono::steady_clock::now();
  EXPECT_FALSE(eventually([] { return false; }, 100ms, 10ms));
  auto const took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 100ms);
  EXPECT_LT(took, 5s);
}

TEST(Eventually, AsksOnceMoreWhenTheDeadlineHasPassed)
{
  // The pause outlasts the deadline: the first ask is false, the one after
  // the pause finds it true.
  int asks = 0;
  EXPECT_TRUE(eventually([&] { return ++asks == 2; }, 10ms, 50ms));
  EXPECT_EQ(asks, 2);
}

}
