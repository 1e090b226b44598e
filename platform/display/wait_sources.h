// SPDX-License-Identifier: MIT
// What else the window system serves from the same wait as its screen's
// input, such as the accessibility bus: a source names the descriptors it
// waits on and how long it may sleep, and is served once the wait returns.
// A presenter that sleeps in poll() asks every source before it sleeps and
// serves them after, so that idle stays asleep whatever is served beside
// the screen. Sources are installed by the layers above the device, and
// live until they take themselves out.
#pragma once

#include <poll.h>

#include <functional>
#include <span>
#include <vector>

namespace tav::display {

class WaitSource {
  public:
  virtual ~WaitSource() = default;
  // Appends the descriptors to wait on, and lowers timeout_ms (-1: no
  // limit) to when the source must be served at the latest.
  virtual void prepare(std::vector<pollfd>& fds, int& timeout_ms) = 0;
  // Serves what is ready; fds are the source's own, with what poll() saw.
  // True when the serving left work for the window system (a message
  // posted), so that the wait returns and the queue runs.
  virtual bool dispatch(std::span<pollfd const> fds) = 0;
};

void add_wait_source(WaitSource* source);
void remove_wait_source(WaitSource* source);
std::span<WaitSource* const> wait_sources();

// Polls the descriptors together with every source's, for at most
// timeout_ms (-1: no limit; a source may lower it), and serves the sources.
// fds keep their revents. True when a source left work for the window
// system. The one wait a presenter that sleeps in poll() makes.
//
// held_already says whether the caller's own connection holds input that
// its library has read off the descriptor already: a source that asks the
// screen something while it prepares (a property read on the display's
// connection) makes the library read whatever came before the answer,
// where poll() cannot see it. Asked after every source has prepared; where
// it says yes the wait does not sleep.
bool poll_with_sources(std::vector<pollfd>& fds, int timeout_ms, std::function<bool()> const& held_already = {});

}
