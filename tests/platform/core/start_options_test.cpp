// SPDX-License-Identifier: MIT
// The options a window system starts with hold for that system alone: the
// next start, given none, has the usual ones again.
#include <gtest/gtest.h>

#include "platform/core/system.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Color;
using tav::testing::HeadlessSession;

HWND plain_window()
{
  return WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 8, 16, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
}

TEST(StartOptions, HoldForTheSystemTheyStartAndNoLonger)
{
  HeadlessSession session;
  session.options().window_capacity = 2;
  session.options().system_colors = { { SYSCLR_WINDOW, Color::Cyan } };
  HAB hab = session.start();
  EXPECT_NE(plain_window(), NULLHANDLE);
  EXPECT_NE(plain_window(), NULLHANDLE);
  EXPECT_EQ(plain_window(), NULLHANDLE) << "a table of two holds a third window";
  EXPECT_EQ(tav::core::system_color_setting(SYSCLR_WINDOW), Color::Cyan);
  EXPECT_EQ(tav::core::system_color_setting(SYSCLR_WINDOWTEXT), std::nullopt);

  session.options().system_colors = { { SYSCLR_WINDOW, Color::Red } };
  EXPECT_EQ(session.start(), hab) << "a running system is kept";
  EXPECT_EQ(tav::core::system_color_setting(SYSCLR_WINDOW), Color::Cyan) << "with the options it started with";
  ASSERT_TRUE(WinTerminate(hab));
  EXPECT_EQ(tav::core::system_color_setting(SYSCLR_WINDOW), std::nullopt) << "no system, no settings";

  // Options with nothing but a device, as the session makes for the next
  // start: whatever the first start was given is not remembered.
  session.options().system_colors.clear();
  ASSERT_EQ(session.options().window_capacity, tav::core::usual_window_capacity);
  hab = session.start();
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(plain_window(), NULLHANDLE) << "window " << i;
  EXPECT_EQ(tav::core::system_color_setting(SYSCLR_WINDOW), std::nullopt)
      << "the colours held for the first system only";
}

}
