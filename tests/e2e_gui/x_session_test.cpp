// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

namespace {
// Checks the xwd reader on dumps built in memory, then a real server and xwd together. The dumps
// come from tiny_dump, whose header fields are written high byte first as read_xwd reads them; the
// first test then patches or cuts such a dump to get a layout that must be read and others that
// must be refused.
void put_be32(std::string& b, std::size_t at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// A 2 x 1 TrueColor dump with the given byte order, red then blue.
std::string tiny_dump(std::uint32_t byte_order)
{
  std::string b(100 + 8, '\0');
  // Field i lands at offset 4 * i, so the 32 at index 11 is the bits per pixel read at 44. The
  // last field, at 76, is an empty colour map, which puts the pixels right at 100.
  std::uint32_t const fields[]
      = { 100, 7, 2, 24, 2, 1, 0, byte_order, 32, byte_order, 32, 32, 8, 4, 0xFF0000, 0xFF00, 0xFF, 8, 0, 0 };
  for (std::size_t i = 0; i < std::size(fields); ++i)
    put_be32(b, i * 4, fields[i]);
  std::uint32_t const pixels[] = { 0xFF0000, 0x0000FF };
  for (std::size_t i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) {
      int const shift = byte_order == 0 ? 8 * k : 24 - 8 * k;
      b[100 + i * 4 + static_cast<std::size_t>(k)] = static_cast<char>((pixels[i] >> shift) & 0xFF);
    }
  }
  return b;
}
}

TEST(XwdReader, ReadsBothByteOrdersAndRefusesWhatItDoesNotKnow)
{
  for (std::uint32_t order : { 0u, 1u }) {
    auto image = read_xwd(tiny_dump(order));
    ASSERT_TRUE(image) << "byte order " << order;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->at(0, 0), 0xFF0000u) << "byte order " << order;
    EXPECT_EQ(image->at(1, 0), 0x0000FFu) << "byte order " << order;
  }
  std::string truncated = tiny_dump(0);
  // Leaves one pixel of the two, where the header promises a line of 8 bytes.
  truncated.resize(104);
  EXPECT_FALSE(read_xwd(truncated));
  std::string packed = tiny_dump(0);
  put_be32(packed, 44, 24); // three bytes a pixel, six a line
  put_be32(packed, 48, 6);
  // Each pixel's unused byte is its fourth. Once the one at 103 is gone, the second pixel starts
  // there and its own is at 106.
  packed.erase(100 + 3, 1);
  packed.erase(100 + 6, 1);
  auto image = read_xwd(packed);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->at(0, 0), 0xFF0000u);
  EXPECT_EQ(image->at(1, 0), 0x0000FFu);
  std::string paletted = tiny_dump(0);
  put_be32(paletted, 52, 3); // PseudoColor
  EXPECT_FALSE(read_xwd(paletted));
  EXPECT_FALSE(read_xwd(""));
}

TEST(XvfbSession, StartsItsOwnServerAndTakesAScreenshot)
{
  Xvfb x { 320, 200 };
  EXPECT_EQ(x.display().front(), ':');
  Image const shot = screenshot(x);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
}

}
