// SPDX-License-Identifier: MIT
// The accessibility bus, served from the window system's wait. The program
// loads the module only once an assistive technology's bus has answered
// (see bus_finder.h); the service then loads the bridge (libatk-bridge) and
// lets it connect to that bus.
//
// From then on the bridge's connection sleeps in the same poll() as the
// display: before each sleep the tree tells what changed and whatever the
// bridge has to send is sent; after it, what came is served, and a client's
// action that posted a message wakes the window system.
#pragma once

#include <glib.h>
#include <poll.h>

#include <cstddef>
#include <vector>

#include "platform/access/atk/atk_tree.h"

namespace tav::access::atk {

class BusService final {
  public:
  explicit BusService(AtkTree& tree);
  ~BusService();
  BusService(BusService const&) = delete;
  BusService& operator=(BusService const&) = delete;

  // Loads the bridge, lets it connect, and joins the window system's wait.
  // Null when it serves; else why not, in a string that lives as long as
  // the module.
  char const* start();

  void prepare(std::vector<pollfd>& fds, int& timeout_ms);
  bool dispatch(pollfd const* fds, std::size_t count);

  private:
  AtkTree& m_tree;
  bool m_waiting { false }; // in the window system's wait
  void* m_bridge { nullptr }; // the bridge's library, once loaded
  void (*m_cleanup)() { nullptr };
  GMainContext* m_context { nullptr };
  std::vector<GPollFD> m_fds;
  gint m_priority { 0 };
  bool m_prepared { false };
  int m_answers { 0 }; // the dispatches that ran something, up to k_start_answers
};

}
