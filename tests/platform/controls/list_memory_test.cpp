// The shelf of list memory: a region that a list lets go is kept for the
// next list while the window system runs, and goes back to the system when
// it ends.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/controls/list_memory.h"
#include "tests/support/headless_session.h"

namespace {

using tav::controls::ListRegion;

// Whether every page of the range is mapped in this process.
bool mapped(char* data, std::size_t size)
{
  return msync(data, size, MS_ASYNC) == 0;
}

TEST(ListMemory, TheShelfKeepsARegionForTheNextListUntilWinTerminate)
{
  tav::testing::HeadlessSession session;
  HAB const hab = session.start();
  std::size_t const bytes = 1 << 20;
  char* data = nullptr;
  std::size_t size = 0;
  {
    ListRegion region(bytes, ListRegion::Pages::Populated);
    ASSERT_TRUE(region.valid());
    data = region.data();
    size = region.size();
  }
  ASSERT_TRUE(mapped(data, size)) << "kept while the system runs";
  {
    ListRegion again(bytes, ListRegion::Pages::OnTouch);
    EXPECT_EQ(again.data(), data) << "the next list of that size takes the kept region";
  }
  ASSERT_TRUE(WinTerminate(hab));
  EXPECT_FALSE(mapped(data, size)) << "the shelf ends with the window system";
}

TEST(ListMemory, WithoutAWindowSystemARegionGoesBackAtOnce)
{
  char* data = nullptr;
  std::size_t size = 0;
  {
    ListRegion region(1 << 20, ListRegion::Pages::Populated);
    ASSERT_TRUE(region.valid());
    data = region.data();
    size = region.size();
  }
  EXPECT_FALSE(mapped(data, size));
}

}
