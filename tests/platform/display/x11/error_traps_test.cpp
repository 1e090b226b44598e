// SPDX-License-Identifier: MIT
// The stack of X error traps by serial numbers: a trap catches the errors
// of the requests made while it was pushed that match its rule, and is
// dropped once the server has answered all of them.
#include <gtest/gtest.h>

#include "platform/display/x11/error_traps.h"

namespace tav::display::x11 {
namespace {

// X's error and request codes, as X's protocol numbers them.
constexpr int k_bad_value = 2, k_bad_window = 3, k_bad_match = 8, k_bad_drawable = 9;
constexpr int k_map_window = 8, k_get_property = 20, k_set_input_focus = 42;

TEST(ErrorTraps, ATrapCatchesTheMatchingErrorsOfTheRequestsItCovers)
{
  TrapStack stack;
  // A window's trap from serial 10 to 20, a focus trap around request 15,
  // and a property read of another window from 30, still pushed.
  auto const window = stack.push(gone_window(0x100), 10);
  auto const focus = stack.push(focus_on_unshown_window(), 15);
  stack.pop(focus, 15);
  stack.pop(window, 20);
  stack.push(reading_gone_window(0x200), 30);

  struct Case {
    char const* what;
    ReportedError error;
    bool caught;
  };
  Case const cases[] = {
    { "the window's request", { k_bad_window, k_map_window, 0x100, 12 }, true },
    { "the window drawn on", { k_bad_drawable, k_map_window, 0x100, 20 }, true },
    { "before the trap", { k_bad_window, k_map_window, 0x100, 9 }, false },
    { "after the trap was popped", { k_bad_window, k_map_window, 0x100, 21 }, false },
    { "another window", { k_bad_window, k_map_window, 0x101, 12 }, false },
    { "another error on the window", { k_bad_value, k_map_window, 0x100, 12 }, false },
    { "the focus request", { k_bad_match, k_set_input_focus, 0, 15 }, true },
    { "a focus request after it", { k_bad_match, k_set_input_focus, 0, 16 }, false },
    { "BadMatch on another request", { k_bad_match, k_map_window, 0, 15 }, false },
    { "a read while pushed", { k_bad_window, k_get_property, 0x200, 1000 }, true },
    { "another request on the read window", { k_bad_window, k_map_window, 0x200, 1000 }, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(stack.catches(c.error), c.caught) << c.what;
}

TEST(ErrorTraps, APoppedTrapGoesOnceTheServerAnsweredItsRequests)
{
  TrapStack stack;
  auto const window = stack.push(gone_window(0x100), 10);
  auto const focus = stack.push(focus_on_unshown_window(), 15);
  stack.push(reading_gone_window(0x200), 30);
  stack.pop(focus, 15);
  stack.pop(window, 20);
  stack.forget_answered(14);
  EXPECT_EQ(stack.size(), 3u);
  stack.forget_answered(19);
  EXPECT_EQ(stack.size(), 2u) << "the focus trap's one request was answered";
  // An error of the window's last request may still come until then.
  EXPECT_TRUE(stack.catches({ k_bad_window, k_map_window, 0x100, 20 }));
  stack.forget_answered(20);
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_FALSE(stack.catches({ k_bad_window, k_map_window, 0x100, 20 }));
  stack.forget_answered(1'000'000);
  EXPECT_EQ(stack.size(), 1u) << "a pushed trap stays";
}

TEST(ErrorTraps, ErrorBitsAreTheCoreErrorsOnly)
{
  EXPECT_EQ(error_bit(k_bad_window), 1u << 3);
  EXPECT_EQ(error_bit(0), 0u);
  EXPECT_EQ(error_bit(32), 0u);
  EXPECT_EQ(error_bit(200), 0u) << "an extension's error";
}

}
}
