// SPDX-License-Identifier: MIT
// The anchor block and the message queue: one queue at a time, and a queue
// belongs to the window system that made it, however that system ended.
#include <gtest/gtest.h>

#include "tests/support/test_windows.h"

namespace {

using tav::testing::HeadlessSession;

TEST(MessageQueueCreation, OneAtATimeAndAgainOnceDestroyed)
{
  HeadlessSession session;
  HAB const hab = session.start();
  HMQ const hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "a second queue while the first exists";
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  EXPECT_FALSE(WinDestroyMsgQueue(hmq)) << "the same queue destroyed twice";
  EXPECT_NE(WinCreateMsgQueue(hab, 0), NULLHANDLE);
}

TEST(MessageQueueCreation, AQueueDoesNotOutliveItsWindowSystem)
{
  {
    // A program that returns early leaves its queue undestroyed.
    HeadlessSession first;
    ASSERT_NE(WinCreateMsgQueue(first.start(), 0), NULLHANDLE);
  }
  HeadlessSession second;
  HAB const hab = second.start();
  HMQ const hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_NE(hmq, NULLHANDLE) << "the queue of the window system before blocks this one's";
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
}

TEST(MessageQueueCreation, TerminatingEndsTheQueueToo)
{
  HeadlessSession session;
  HAB const hab = session.start();
  HMQ const hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  EXPECT_TRUE(WinTerminate(hab));
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "a queue without a window system";
  EXPECT_FALSE(WinDestroyMsgQueue(hmq)) << "a queue destroyed after its window system";
}

}
