// SPDX-License-Identifier: MIT
// The desktop's place on the X screen: the work area of the virtual
// desktop in view where the window manager lists a believable one, else
// the whole screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/x11/work_area.h"

namespace tav::display::x11 {
namespace {

std::string text(WorkArea const& a)
{
  return std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.w) + "x" + std::to_string(a.h);
}

TEST(WorkArea, TheListedAreaOfTheDesktopInViewWhereItIsBelievable)
{
  using Items = std::vector<unsigned long>;
  struct Case {
    char const* what;
    int screen_w, screen_h;
    Items current, areas;
    WorkArea work;
  };
  Case const cases[] = {
    { "nothing listed", 1024, 768, {}, {}, { 0, 0, 1024, 768 } },
    { "one desktop, a panel at the top", 1024, 768, {}, { 0, 24, 1024, 744 }, { 0, 24, 1024, 744 } },
    { "the second desktop in view", 1024, 768, { 1 }, { 0, 0, 1024, 768, 50, 0, 974, 768 }, { 50, 0, 974, 768 } },
    { "a list too short for the desktop in view", 1024, 768, { 2 }, { 0, 0, 1024, 768, 50, 0, 974, 768 },
        { 0, 0, 1024, 768 } },
    { "a desktop number beyond belief", 1024, 768, { 100000 }, { 0, 24, 1024, 744 }, { 0, 0, 1024, 768 } },
    { "too few items", 1024, 768, {}, { 0, 24, 1024 }, { 0, 0, 1024, 768 } },
    // The old screen's area, left listed after the screen shrank.
    { "wider than the screen", 800, 600, {}, { 0, 0, 1920, 1080 }, { 0, 0, 800, 600 } },
    { "reaching past the screen's bottom", 1024, 768, {}, { 0, 100, 1024, 768 }, { 0, 0, 1024, 768 } },
    { "the smallest believed", 1024, 768, {}, { 10, 10, 160, 120 }, { 10, 10, 160, 120 } },
    { "narrower than the smallest", 1024, 768, {}, { 0, 0, 159, 768 }, { 0, 0, 1024, 768 } },
    { "shorter than the smallest", 1024, 768, {}, { 0, 0, 1024, 119 }, { 0, 0, 1024, 768 } },
    { "numbers beyond an int", 1024, 768, {}, { 0, 0, 0xFFFFFFFFul, 0xFFFFFFFFul }, { 0, 0, 1024, 768 } },
  };
  for (Case const& c : cases) {
    WorkArea const work = work_area_of(c.screen_w, c.screen_h, c.current, c.areas);
    EXPECT_EQ(work, c.work) << c.what << ": got " << text(work);
  }
}

// A frame's reach around the window, from the two boxes (the frame's
// with its border); twm's title bar and border as it draws them.
TEST(WorkArea, FrameExtentsAreTheFramesReachOnEachSide)
{
  struct Case {
    char const* what;
    ScreenBox window, frame;
    FrameExtents extents;
  };
  Case const cases[] = {
    { "twm's frame: a title bar and a border of 2", { 2, 29, 1020, 737 }, { 0, 0, 1024, 768 }, { 2, 2, 29, 2 } },
    { "a frame that is the window", { 10, 10, 100, 100 }, { 10, 10, 100, 100 }, {} },
    { "a frame off the screen's corner", { 0, 0, 640, 480 }, { -4, -30, 648, 538 }, { 4, 4, 30, 28 } },
    { "a frame that does not hold the window", { 0, 0, 640, 480 }, { 10, 10, 100, 100 }, {} },
    { "a frame beyond belief", { 1000, 1000, 10, 10 }, { 0, 0, 5000, 5000 }, { 256, 256, 256, 256 } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(frame_extents(c.window, c.frame), c.extents) << c.what;
  EXPECT_EQ(widest({ 2, 0, 29, 2 }, { 0, 5, 20, 2 }), (FrameExtents { 2, 5, 29, 2 }));
}

// The windows go where their frames stay inside the work area.
TEST(WorkArea, InsideFramesIsTheWorkAreaLessTheFrames)
{
  struct Case {
    WorkArea work;
    FrameExtents frame;
    WorkArea inside;
  };
  Case const cases[] = {
    { { 0, 0, 1024, 768 }, {}, { 0, 0, 1024, 768 } },
    { { 0, 0, 1024, 768 }, { 2, 2, 29, 2 }, { 2, 29, 1020, 737 } },
    { { 100, 24, 900, 700 }, { 1, 3, 20, 5 }, { 101, 44, 896, 675 } },
    { { 0, 0, 160, 120 }, { 100, 100, 100, 100 }, { 100, 100, 1, 1 } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(inside_frames(c.work, c.frame), c.inside) << text(c.work) << " less its frames";
}

}
}
