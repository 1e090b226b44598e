// SPDX-License-Identifier: MIT
// The shelf of list memory: a region that a list lets go is kept for the
// next list while the window system runs, and goes back to the system when
// it ends.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/controls/list_memory.h"
#include "tests/support/child_process.h"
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

// A program that ends without WinTerminate, as a fuzzer or a program that
// returns early does, still ends its window system as the exit runs: the
// list boxes it still has give their memory back then, and nothing is kept
// on a shelf being torn down (the leak checker of the sanitizer build ends
// such a child with a status of its own).
TEST(ListMemory, AnExitWithoutWinTerminateLeavesNothingBehind)
{
  pid_t const child = tav::testing::start_child([] {
    tav::testing::HeadlessSession session;
    HAB const hab = session.start();
    HWND const list = WinCreateWindow(
        HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 320, 160, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    if (!list)
      return 2;
    for (int i = 0; i < 100; ++i)
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("a headline"));
    (void)hab;
    std::exit(0);
  });
  ASSERT_GE(child, 0);
  auto const status = tav::testing::wait_child(child);
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}
