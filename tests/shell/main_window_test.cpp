#include <gtest/gtest.h>

#include "platform/core/system.h"
#include "shell/tavrine.h"
#include "tests/support/headless_session.h"

namespace {

using tav::display::Key;
using tav::testing::HeadlessSession;

TEST(MainWindow, StartsMaximisedWithTitleAndMenuBars)
{
  HeadlessSession session;
  bool checked = false;
  session.screen().check([&](auto& s) {
    checked = true;
    EXPECT_EQ(s.row_text(0).substr(0, 3), " \xFE ");
    EXPECT_EQ(s.row_text(1).substr(0, 6), " File ");
    EXPECT_EQ(s.title(), "Tavrine");
  });
  EXPECT_EQ(session.run_program(), 0);
  EXPECT_TRUE(checked);
}

}
