// SPDX-License-Identifier: MIT
// The window's resolution: the user's Xft.dpi first, then the X screen's,
// and 96 where none is believable.
#include <gtest/gtest.h>

#include <optional>

#include "platform/display/x11/display_dpi.h"

namespace tav::display::x11 {
namespace {

TEST(DisplayDpi, TakesTheFirstBelievableReport)
{
  struct Case {
    std::optional<double> user, screen;
    int dpi;
  };
  Case const cases[] = {
    { std::nullopt, std::nullopt, 96 },
    { 144, 192, 144 },
    { std::nullopt, 110.4, 110 },
    { std::nullopt, 192.6, 193 },
    { 0, 96, 96 }, // a resource set to nothing
    { 2000, 120, 120 }, // beyond belief
    { 47.9, 480, 480 },
    { std::nullopt, 36, 96 },
  };
  for (Case const& c : cases) {
    EXPECT_EQ(display_dpi({ c.user, c.screen }), c.dpi)
        << "user " << c.user.value_or(-1) << ", screen " << c.screen.value_or(-1);
  }
}

// A fine resolution on a screen too small for the first look at it draws
// at the finest that fits (the 192 dpi of a 1,280 x 1,024 screen at 120),
// never below 96 for that reason, and a coarse one as it is.
TEST(DisplayDpi, DrawsNoFinerThanTheScreenHasRoomFor)
{
  struct Case {
    int dpi, width, height, drawn;
  };
  Case const cases[] = {
    { 192, 1280, 1024, 120 },
    { 192, 3840, 2160, 192 },
    { 192, 2048, 1536, 192 },
    { 144, 1920, 1080, 135 },
    { 96, 1024, 768, 96 },
    { 120, 800, 600, 96 },
    { 72, 640, 480, 72 },
    { 96, 160, 120, 96 },
  };
  for (Case const& c : cases)
    EXPECT_EQ(drawing_dpi(c.dpi, c.width, c.height), c.drawn) << c.dpi << " dpi on " << c.width << " x " << c.height;
}

TEST(DisplayDpi, ReadsXftDpiFromTheResources)
{
  struct Case {
    char const* resources;
    std::optional<double> dpi;
  };
  Case const cases[] = {
    { "", std::nullopt },
    { "Xft.dpi:\t192\n", 192 },
    { "Xft.antialias:\t1\nXft.dpi:\t120.5\nXft.hinting:\t1\n", 120.5 },
    { "Xft.dpi:\t144", 144 },
    { "Xft.dpi:\tlarge\n", std::nullopt },
    { "XXft.dpi:\t192\n", std::nullopt },
    { "*dpi:\t192\n", std::nullopt },
  };
  for (Case const& c : cases)
    EXPECT_EQ(xft_dpi(c.resources), c.dpi) << c.resources;
}

}
}
