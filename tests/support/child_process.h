// SPDX-License-Identifier: MIT
// Running a piece of a test in a child process of its own: for what may
// stop, die by a signal or change the process's terminal and signal state,
// which the test program itself must keep.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tav::testing {

// Forks, after flushing every stream so that nothing buffered is written
// twice; the child runs body and ends with its result as the exit status,
// never returning into the test. The child's pid, or -1 when fork failed.
pid_t start_child(std::function<int()> const& body);

// Waits for the child to end (or, with WUNTRACED, to stop) until the
// deadline; a child still running then is killed, and nothing is returned.
std::optional<int> wait_child(
    pid_t pid, int options = 0, std::chrono::milliseconds deadline = std::chrono::seconds(10));

}
