// SPDX-License-Identifier: MIT
// One cursor's file read for the image nearest a size, and files that
// hold no image that can be trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display/wayland/cursor_theme.h"
#include "platform/display/wayland/xcursor_file.h"
#include "tests/platform/display/wayland/xcursor_builder.h"

namespace tav::display::wayland {

namespace {

using testing::MadeImage;
using testing::xcursor_file;

}

TEST(XcursorFile, TheImageOfTheNearestSizeIsRead)
{
  // Three sizes, each its own colour and hot spot; the second of two
  // frames of size 32 is never the one read.
  std::vector<MadeImage> const images {
    { 24, 24, 24, 3, 4, 0xFF000000 | 24 },
    { 32, 32, 32, 5, 6, 0xFF000000 | 32 },
    { 32, 32, 32, 9, 9, 0xFFBAD000 },
    { 48, 48, 48, 7, 8, 0xFF000000 | 48 },
  };
  // A tie goes to the smaller size: 28 is 4 from both 24 and 32 and gets 24, while 29 gets 32.
  // Likewise 40 gets 32 and 41 gets 48. Sizes outside the range get the nearest end.
  struct Case {
    std::uint32_t asked, nominal;
  } const cases[] = { { 24, 24 }, { 1, 24 }, { 27, 24 }, { 28, 24 }, { 29, 32 }, { 40, 32 }, { 41, 48 }, { 500, 48 } };
  // With the comment chunk, the table gains a 12-byte entry and the file a 24-byte chunk, so every
  // image lies 36 bytes further on and the first table entry is no image.
  for (bool comment : { false, true }) {
    auto const file = xcursor_file(images, comment);
    for (auto const& c : cases) {
      auto const image = nearest_cursor_image(file, c.asked);
      ASSERT_TRUE(image) << "size " << c.asked;
      EXPECT_EQ(image->width, c.nominal) << "size " << c.asked;
      EXPECT_EQ(image->height, c.nominal) << "size " << c.asked;
      // This has to stop the test on a mismatch, since front() and back() below need a pixel to
      // read.
      ASSERT_EQ(image->pixels.size(), std::size_t { c.nominal } * c.nominal);
      EXPECT_EQ(image->pixels.front(), 0xFF000000 | c.nominal) << "size " << c.asked;
      EXPECT_EQ(image->pixels.back(), 0xFF000000 | c.nominal) << "size " << c.asked;
      // In the images expected here y is x plus one, so the second frame's 9, 9 matches neither
      // check.
      std::uint32_t const hot = c.nominal == 24 ? 3 : c.nominal == 32 ? 5 : 7;
      EXPECT_EQ(image->hotspot_x, hot) << "size " << c.asked;
      EXPECT_EQ(image->hotspot_y, hot + 1) << "size " << c.asked;
    }
  }
}

TEST(XcursorFile, AFileThatCannotBeTrustedHasNoImage)
{
  auto const good = xcursor_file({ { 24, 24, 24, 3, 4, 0xFF102030 } });
  // The unchanged file must be readable, or the refusals below would prove nothing about the bytes
  // changed.
  ASSERT_TRUE(nearest_cursor_image(good, 24));
  // Returns a copy of the good file with the four bytes at the offset overwritten, lowest byte
  // first as put32 writes them. The offset is not checked, so it must leave four bytes before the
  // end.
  auto const changed = [&](std::size_t offset, std::uint32_t value) {
    auto bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
  };
  // The chunk starts at byte 28. From there, its header length is at 0, type at 4, nominal size at
  // 8, width at 16, height at 20 and hot spot x at 24.
  constexpr std::size_t image = 16 + 12; // the image chunk, after one table entry
  // The largest table also tests overflow: 16 + 12 * 0xFFFFFFFF wraps to 4 in 32 bits, which would
  // seem to fit. A width of 25 needs 2,400 bytes of pixels where the file has 2,304.
  struct Case {
    char const* what;
    std::vector<unsigned char> bytes;
  } const cases[] = {
    { "nothing", {} },
    { "the header alone", { good.begin(), good.begin() + 16 } },
    { "not a cursor", changed(0, 0x474E5089) },
    { "a header shorter than a header", changed(4, 8) },
    { "a header past the file", changed(4, 0xFFFFFFF0) },
    { "a table longer than the file", changed(12, 0x10000000) },
    { "the largest table", changed(12, 0xFFFFFFFF) },
    { "a table entry pointing past the file", changed(16 + 8, 0xFFFFFF00) },
    { "a table entry pointing into the table", changed(16 + 8, 16) },
    { "a chunk of another size than its entry", changed(image + 8, 32) },
    { "a chunk of another type", changed(image + 4, 0xFFFE0001) },
    { "a chunk header shorter than an image's", changed(image, 20) },
    { "no width", changed(image + 16, 0) },
    { "a width past the file", changed(image + 16, 25) },
    { "a width past X's largest", changed(image + 16, 0x8000) },
    { "a huge image", changed(image + 20, 0x7FFF) },
    { "a hot spot outside", changed(image + 24, 25) },
    { "the pixels cut short", { good.begin(), good.end() - 1 } },
    { "no image at all", xcursor_file({}) },
  };
  for (auto const& c : cases)
    EXPECT_FALSE(nearest_cursor_image(c.bytes, 24)) << c.what;
}

// A hot spot equal to the width or height is moved to the last pixel, 16 to 15 here, whereas the
// test above has 25 in a width of 24 refused.
TEST(XcursorFile, AHotSpotOnTheFarEdgeIsKeptInside)
{
  auto const image = nearest_cursor_image(xcursor_file({ { 16, 16, 16, 16, 16, 0 } }), 16);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->hotspot_x, 15U);
  EXPECT_EQ(image->hotspot_y, 15U);
}

TEST(XcursorFile, AdwaitasArrowIsRead)
{
  std::string const file = "/usr/share/icons/Adwaita/cursors/left_ptr";
  // The test depends on the machine's installed theme, so a missing file skips it.
  if (!std::filesystem::exists(file))
    GTEST_SKIP() << "Adwaita's cursors are not installed";
  auto const bytes = read_cursor_file(file);
  ASSERT_TRUE(bytes);
  for (std::uint32_t size : { 24U, 48U, 96U }) {
    auto const image = nearest_cursor_image(*bytes, size);
    ASSERT_TRUE(image) << size;
    EXPECT_EQ(image->width, size);
    EXPECT_LT(image->hotspot_x, size / 2);
    // An arrow: some pixels opaque, some clear.
    auto const opaque
        = std::count_if(image->pixels.begin(), image->pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    // Both bounds are needed: a blank image would fail the first, a solid block the second.
    EXPECT_GT(opaque, 0) << size;
    EXPECT_LT(opaque, static_cast<long>(image->pixels.size())) << size;
  }
}

}
