// SPDX-License-Identifier: MIT
// From one arrangement of the desktop's windows to the next: the windows
// kept in their new order, the ones gone, the new ones, and whether the
// kept ones are stacked again.
#include <gtest/gtest.h>

#include "platform/display/x11/window_order.h"

namespace tav::display::x11 {
namespace {

TEST(WindowOrder, KeptGoneAddedAndWhetherToRestack)
{
  using Ids = std::vector<DesktopWindowId>;
  struct Case {
    char const* what;
    Ids shown, wanted;
    Rearrangement change;
  };
  Case const cases[] = {
    { "nothing before", {}, { 1 }, { {}, {}, { 0 }, false } },
    { "unchanged", { 1, 2 }, { 1, 2 }, { { 0, 1 }, {}, {}, false } },
    { "a dialog opens", { 1 }, { 1, 2 }, { { 0 }, {}, { 1 }, false } },
    { "the dialog closes", { 1, 2 }, { 1 }, { { 0 }, { 1 }, {}, false } },
    { "the main window raised over its box", { 1, 3 }, { 3, 1 }, { { 1, 0 }, {}, {}, true } },
    { "one goes, the rest keep their order", { 1, 2, 3 }, { 1, 3 }, { { 0, 2 }, { 1 }, {}, false } },
    { "one goes, one new", { 1, 2 }, { 1, 4 }, { { 0 }, { 1 }, { 1 }, false } },
    { "a new one under a kept one", { 1 }, { 5, 1 }, { { 0 }, {}, { 0 }, false } },
    { "all gone", { 1, 2 }, {}, { {}, { 0, 1 }, {}, false } },
    { "a window wanted twice", { 1 }, { 1, 1, 2, 2 }, { { 0 }, {}, { 2 }, false } },
  };
  for (Case const& c : cases) {
    Rearrangement const r = rearrange(c.shown, c.wanted);
    EXPECT_EQ(r.kept, c.change.kept) << c.what;
    EXPECT_EQ(r.gone, c.change.gone) << c.what;
    EXPECT_EQ(r.added, c.change.added) << c.what;
    EXPECT_EQ(r.restack, c.change.restack) << c.what;
  }
}

}
}
