// The work area from the window manager's two root properties: the current
// desktop's area where it is believable, the whole screen otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/x11/work_area.h"

namespace tav::display::x11 {

TEST(WorkArea, TheCurrentDesktopsAreaWhereItFitsTheScreen)
{
  struct Case {
    char const* name;
    std::vector<unsigned long> current;
    std::vector<unsigned long> areas;
    WorkArea expected;
  };
  WorkArea const screen { 0, 0, 1280, 1024 };
  Case const cases[] = {
    { "no properties", {}, {}, screen },
    { "one desktop, a panel at the top", {}, { 0, 30, 1280, 994 }, { 0, 30, 1280, 994 } },
    { "the second desktop's", { 1 }, { 0, 30, 1280, 994, 64, 0, 1216, 1024 }, { 64, 0, 1216, 1024 } },
    { "a current desktop with no area", { 2 }, { 0, 30, 1280, 994, 64, 0, 1216, 1024 }, screen },
    { "a desktop index past 255", { 256 }, std::vector<unsigned long>(4 * 257, 100), screen },
    { "a cut area", {}, { 0, 30, 1280 }, screen },
    { "past the right edge", {}, { 100, 0, 1280, 1024 }, screen },
    { "past the bottom", {}, { 0, 1, 1280, 1024 }, screen },
    { "too narrow", {}, { 0, 0, 159, 1024 }, screen },
    { "too low", {}, { 0, 0, 1280, 119 }, screen },
    { "the least believed", {}, { 0, 0, 160, 120 }, { 0, 0, 160, 120 } },
    { "items too large for an int", {}, { ~0ul, ~0ul, ~0ul, ~0ul }, screen },
  };
  for (Case const& c : cases)
    EXPECT_EQ(work_area(screen.w, screen.h, c.current, c.areas), c.expected) << c.name;
}

}
