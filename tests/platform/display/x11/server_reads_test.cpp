// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/x11/server_reads.h"

namespace tav::display::x11 {

using raster::PixelRect;

namespace {

PixelRect row(int y)
{
  return { 13, y, 705, 16 };
}

}

// A report of a request says that request and every one before it are
// done: one report ends the puts whose own reports were lost (a put to a
// window that was gone), and the puts after it wait for theirs.
TEST(ServerReads, AReportEndsItsPutAndEveryPutBeforeIt)
{
  ServerReads reads;
  reads.sent(10, row(528));
  reads.sent(11, row(544));
  reads.sent(14, row(560));
  EXPECT_TRUE(reads.take_read().empty());

  reads.read(11);
  EXPECT_EQ(reads.take_read(), (std::vector<PixelRect> { row(528), row(544) }));
  EXPECT_TRUE(reads.take_read().empty());

  reads.read(13);
  EXPECT_TRUE(reads.take_read().empty());
  reads.read(14);
  EXPECT_EQ(reads.take_read(), (std::vector<PixelRect> { row(560) }));
}

// Reports that never come cost nothing lasting: only the newest puts are
// awaited, and an empty area is never awaited at all.
TEST(ServerReads, OnlyTheNewestPutsAreAwaited)
{
  ServerReads reads;
  reads.sent(1, {});
  int const sent = static_cast<int>(ServerReads::k_most_awaited) + 8;
  for (int i = 0; i < sent; ++i)
    reads.sent(static_cast<unsigned long>(100 + i), row(i));
  reads.read(100000);
  std::vector<PixelRect> const read = reads.take_read();
  ASSERT_EQ(read.size(), ServerReads::k_most_awaited);
  EXPECT_EQ(read.front(), row(8));
  EXPECT_EQ(read.back(), row(sent - 1));
}

}
