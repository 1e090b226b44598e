// SPDX-License-Identifier: MIT
// Reading the pixel device's buffer back by colour: a pixel's colour, a
// palette entry as it is shown, and a check that names the entry and the
// place in hex when they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/display/raster/pixel_buffer.h"
#include "platform/gpi/palette.h"

namespace tav::testing {

// The colour at (x, y), without its alpha.
inline std::uint32_t rgb(display::raster::PixelBuffer const& b, int x, int y)
{
  return b.at(x, y) & 0xFFFFFFu;
}

// The colour a palette entry (an index or a system colour) is shown in.
inline std::uint32_t shown(LONG colour)
{
  return gpi::color_of(colour).rgb;
}

// The hex of a colour, for messages.
inline std::string hex(std::uint32_t c)
{
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", c);
  return buf;
}

}

#define EXPECT_SHADE(buffer, x, y, colour)                                                                             \
  EXPECT_EQ(                                                                                                           \
      ::tav::testing::hex(::tav::testing::rgb(buffer, x, y)), ::tav::testing::hex(::tav::testing::shown(colour)))      \
      << #colour " at (" << (x) << ", " << (y) << ")"
