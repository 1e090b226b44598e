// SPDX-License-Identifier: MIT
// What the two window benchmarks (on X and on Wayland) share: boxes of the
// screen and their pixels, the box two screens differ in, the programs'
// processes and their ends, the headline file both read, and the line
// that compares ours with a peer round by round.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/sample_stats.h"
#include "tests/e2e/pty_process.h"

namespace tav::bench {

struct Box {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
};

using Pixels = std::vector<std::uint32_t>;

// The smallest box of `all` in which the two screens of its size differ; a
// pixel's box where they do not.
Box changed(Pixels const& a, Pixels const& b, Box all);
// The box's pixels out of a screen of `all`'s size.
Pixels crop(Pixels const& p, Box all, Box b);

// What the box shows once it has not changed for 400 ms (looked at every
// 5 ms through grab, for 20 s at the most).
template <class Grab> Pixels settled_pixels(Grab grab)
{
  using Clock = std::chrono::steady_clock;
  Pixels last = grab();
  auto still_since = Clock::now();
  auto const deadline = still_since + std::chrono::seconds(20);
  while (Clock::now() - still_since < std::chrono::milliseconds(400) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pixels now = grab();
    if (now != last) {
      last = std::move(now);
      still_since = Clock::now();
    }
  }
  return last;
}

// The program started in the folder (where items.txt is) with the display's
// environment, in C.UTF-8 and without the user's less options; its
// standard error in the folder under its name.
std::unique_ptr<e2e::PtyProcess> launch_program(std::vector<std::string> const& argv, std::filesystem::path const& dir,
    std::vector<std::string> environment, std::string const& name);

// CPU ticks and context switches of the processes, summed, over the time.
struct Idle {
  std::uint64_t ticks { 0 };
  std::uint64_t switches { 0 };
};
Idle idle_over(std::vector<pid_t> const& pids, std::chrono::seconds time);

// The process and its children (less under its terminal).
std::vector<pid_t> with_children(pid_t pid);
// Ends the program: SIGTERM, and SIGKILL after 5 s.
void end_program(e2e::PtyProcess& p);

// 32,767 records of 76 printable characters and LF in items.txt in the
// folder: a headline file and a text file alike.
void write_records(std::filesystem::path const& dir);

// One line: the peer's median and the median and spread of the ratios of
// ours to theirs within each round; "not measured" where the rounds do
// not pair up. The peer's name is padded to the width.
void ratio_line(char const* what, std::string const& peer, int width, Samples const& ours, Samples const& theirs);

}
