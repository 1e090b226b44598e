// The accessibility bus, served from the window system's wait. Nothing is
// done at start-up: at the first sleep, once the first frame is on the
// screen, the service looks for an assistive technology's bus (the
// AT_SPI_BUS property that the bus launcher sets on the display's root
// window), and only where there is one loads the bridge (libatk-bridge)
// and lets it connect. So a desktop without one costs one round trip on
// the display, and no start waits for a bus or forks to look for one.
//
// From then on the bridge's connection sleeps in the same poll() as the
// display: before each sleep the tree tells what changed and whatever the
// bridge has to send is sent; after it, what came is served, and a client's
// action that posted a message wakes the window system.
#pragma once

#include <glib.h>

#include <span>
#include <vector>

#include "platform/access/atk/atk_tree.h"
#include "platform/display/wait_sources.h"

namespace tav::access::atk {

// Is an assistive technology's bus there? NO_AT_BRIDGE set says no, as
// desktop toolkits take it; else the display's root window says, through
// the bus launcher's AT_SPI_BUS property.
enum class BusPresence : std::uint8_t { Absent, Present };
BusPresence bus_presence(char const* no_at_bridge, bool root_window_names_a_bus);

class BusService final : public display::WaitSource {
  public:
  explicit BusService(AtkTree& tree);
  ~BusService() override;
  BusService(BusService const&) = delete;
  BusService& operator=(BusService const&) = delete;

  void prepare(std::vector<pollfd>& fds, int& timeout_ms) override;
  bool dispatch(std::span<pollfd const> fds) override;

  private:
  enum class Stage : std::uint8_t { Unknown, Off, Serving };
  void start();

  AtkTree& m_tree;
  Stage m_stage { Stage::Unknown };
  void* m_bridge { nullptr }; // the bridge's library, once loaded
  void (*m_cleanup)() { nullptr };
  GMainContext* m_context { nullptr };
  std::vector<GPollFD> m_fds;
  gint m_priority { 0 };
  bool m_prepared { false };
};

}
