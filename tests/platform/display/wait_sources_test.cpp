// SPDX-License-Identifier: MIT
// The one wait of a presenter that sleeps in poll(): every source prepared
// before it, served after, and no sleep while the caller's connection holds
// input that a source's question made its library read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/display/wait_sources.h"

namespace tav::testing {

namespace {

using namespace std::chrono;

// A source that, as it prepares, "asks the screen" and so leaves input in
// the caller's queue, and asks to be woken no later than its timeout.
struct AskingSource final : display::WaitSource {
  bool* queued;
  int timeout;
  int prepared { 0 };
  int served { 0 };
  AskingSource(bool* q, int t)
      : queued(q)
      , timeout(t)
  {
  }
  void prepare(std::vector<pollfd>&, int& timeout_ms) override
  {
    ++prepared;
    *queued = true;
    timeout_ms = timeout_ms < 0 ? timeout : std::min(timeout_ms, timeout);
  }
  bool dispatch(std::span<pollfd const>) override
  {
    ++served;
    return false;
  }
};

}

TEST(WaitSources, NoSleepWhileInputReadByASourcesQuestionIsHeld)
{
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // The source would let the wait sleep 20 s; nothing comes on the pipe.
  bool queued = false;
  AskingSource source { &queued, 20000 };
  display::add_wait_source(&source);
  std::vector<pollfd> fds { { pipe_fds[0], POLLIN, 0 } };
  auto const start = steady_clock::now();
  display::poll_with_sources(fds, -1, [&] { return queued; });
  auto const took = steady_clock::now() - start;
  display::remove_wait_source(&source);
  EXPECT_EQ(source.prepared, 1);
  EXPECT_EQ(source.served, 1);
  EXPECT_EQ(fds.size(), 1u) << "the sources' descriptors are taken off again";
  EXPECT_LT(took, seconds(10)) << "slept with the input the source's question left held";
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
}

}
