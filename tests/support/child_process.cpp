// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tav::testing {

// Children are made with a plain fork and collected by polling waitpid every few milliseconds, so
// the deadline needs no alarm or signal handler.
pid_t start_child(std::function<int()> const& body)
{
  std::fflush(nullptr);
  pid_t const child = fork();
  if (child == 0)
    _exit(body());
  return child;
}

std::optional<int> wait_child(pid_t pid, int options, std::chrono::milliseconds deadline)
{
  auto const until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    pid_t const done = waitpid(pid, &status, options | WNOHANG);
    if (done == pid)
      return status;
    if (done < 0)
      return std::nullopt;
    poll(nullptr, 0, 5);
  }
  kill(pid, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait can block: it reaps the child and leaves no
  // zombie.
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

}
