// SPDX-License-Identifier: MIT
// The windows' icon as EWMH's _NET_WM_ICON holds it: each size with its
// width and height in front, its pixels row by row, and the same picture at
// every size.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display/x11/window_icon.h"

namespace tav::display::x11 {
namespace {

std::uint32_t alpha(std::uint32_t argb)
{
  return argb >> 24;
}

TEST(WindowIcon, EverySizeWithItsWidthAndHeightInFront)
{
  std::vector<unsigned long> const items = window_icon_property();
  std::size_t at = 0;
  for (int size : k_window_icon_sizes) {
    ASSERT_LE(at + 2, items.size());
    EXPECT_EQ(items[at], static_cast<unsigned long>(size));
    EXPECT_EQ(items[at + 1], static_cast<unsigned long>(size));
    // Row by row from the top: the pixel at (x, y) is the y-th row's x-th.
    int const x = size / 3, y = size * 2 / 3;
    EXPECT_EQ(items[at + 2 + static_cast<std::size_t>(y * size + x)], window_icon_pixel(size, x, y)) << size;
    at += 2 + static_cast<std::size_t>(size * size);
  }
  EXPECT_EQ(at, items.size());
  for (unsigned long item : items)
    EXPECT_LE(item, 0xffffffffUL) << "an item wider than 32 bits";
}

TEST(WindowIcon, TheSamePictureAtEverySize)
{
  // Points of the 48-unit picture: what is there at every size.
  struct Point {
    double x, y;
    std::uint32_t argb;
    char const* what;
  };
  Point const points[] = {
    { 0.5, 0.5, 0x00000000, "the corner, transparent" },
    { 4, 24, 0xff1f3a5f, "the ground" },
    { 24, 9, 0xfff4f1ea, "the page" },
    { 28, 13.5, 0xff8a8f98, "a headline" },
    { 18, 25.5, 0xffd62828, "the word picked out" },
    { 30, 25.5, 0xff8a8f98, "the rest of its headline" },
  };
  for (int size : k_window_icon_sizes) {
    for (Point const& p : points) {
      int const x = static_cast<int>(p.x * size / 48), y = static_cast<int>(p.y * size / 48);
      std::uint32_t const got = window_icon_pixel(size, x, y);
      if (alpha(p.argb) == 0)
        EXPECT_EQ(alpha(got), 0u) << size << ": " << p.what;
      else
        EXPECT_EQ(got, p.argb) << size << ": " << p.what << std::hex << " got " << got;
    }
  }
}

TEST(WindowIcon, RoundedCornersBlendIntoTransparency)
{
  // Along the diagonal from the corner the ground comes in gradually.
  std::uint32_t last = 0;
  bool partly = false;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t const a = alpha(window_icon_pixel(48, i, i));
    EXPECT_GE(a, last) << i;
    partly = partly || (a > 0 && a < 255);
    last = a;
  }
  EXPECT_EQ(last, 255u);
  EXPECT_TRUE(partly);
}

}
}
