// SPDX-License-Identifier: MIT
// What a wlroots compositor shows, frame by frame, as the Wayland
// benchmark's eye: a thread of its own keeps one screen copy
// (wlr-screencopy, copy_with_damage) always asked for, so that the
// compositor fills it at the first output commit that changed something,
// and stamps it with that commit's presentation time (CLOCK_MONOTONIC, the
// steady clock's). A frame counts as shown from that time: the time the
// compositor put it out, not the time this thread got to look at it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/window_figures.h"

namespace tav::bench {

using Clock = std::chrono::steady_clock;

class OutputWatch {
  public:
  // Connects to the compositor's socket (a path) and starts watching its
  // first output. Throws std::runtime_error when it offers no screen copy.
  explicit OutputWatch(std::string const& socket);
  ~OutputWatch();
  OutputWatch(OutputWatch const&) = delete;
  OutputWatch& operator=(OutputWatch const&) = delete;

  Box all() const;
  // The box of the last frame, 0xRRGGBB.
  Pixels grab(Box b) const;
  // What the box shows once it has not changed for 400 ms (at most 20 s).
  Pixels settled(Box b) const;

  // Asks for the first frame presented at or after `from` whose box shows
  // the pixels; ask before doing what should bring it about.
  void expect(Box b, Pixels want, Clock::time_point from);
  // Milliseconds from `from` to that frame's presentation; nothing when none
  // came within 10 s. The frame shown at the ask counts at the ask's time.
  std::optional<double> wait();

  private:
  struct State;
  std::unique_ptr<State> m;
};

}
