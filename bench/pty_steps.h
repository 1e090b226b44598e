// SPDX-License-Identifier: MIT
// Timing one step of a program on the end-to-end harness's pty: from the
// moment an action starts (the program is spawned, or a key is typed) to the
// arrival of the last byte the program writes for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bench/proc_stats.h"
#include "tests/e2e/pty_terminal.h"

namespace tav::bench {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A step is over once the expected screen shows and the program has then
// written nothing for this long: long enough that a program blocked in its
// input wait is told apart from one between two writes of the same frame.
inline constexpr milliseconds kQuietAfterStep { 120 };
inline constexpr milliseconds kStepDeadline { 15000 };

struct StepOutput {
  std::string bytes;
  // From the start of the action to the read that brought the last byte.
  double last_byte_us = 0;
  bool settled = false;
};

// Reads output until shown() holds at the end of a quiet gap of `quiet`, or
// the deadline passes (settled is then false). shown() is only consulted in
// quiet gaps, so that an expensive look at the screen never delays the
// reading, and so the time stamp, of output still arriving.
StepOutput settle(e2e::PtyTerminal& term, std::size_t mark, Clock::time_point start, const std::function<bool()>& shown,
    milliseconds quiet = kQuietAfterStep, milliseconds deadline = kStepDeadline);

// Types `bytes` and settles.
StepOutput press(e2e::PtyTerminal& term, std::string_view bytes, const std::function<bool()>& shown,
    milliseconds quiet = kQuietAfterStep);

// The bytes xterm sends for key, following the cursor-key mode the program set.
std::string key_bytes(e2e::PtyTerminal const& term, e2e::TermKey key);

struct Started {
  std::unique_ptr<e2e::PtyTerminal> term;
  StepOutput first_frame;
};

// Spawns the program and settles on its first screen; the time counts the
// fork and exec as a person starting it from a shell would see them.
Started start(
    e2e::Options options, const std::function<bool(e2e::PtyTerminal&)>& shown, milliseconds quiet = kQuietAfterStep);

}
