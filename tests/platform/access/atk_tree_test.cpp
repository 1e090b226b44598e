// Whether the accessibility module serves the bus: only where the display
// names one and the environment does not turn it off.
#include <gtest/gtest.h>

#include <string>

#include "platform/access/atk/bus_presence.h"

namespace tav::testing {

namespace {

// Where the environment turns the bridge off, the display is not even
// asked (that asking is a connection of its own).
int g_asked = 0;
bool names_a_bus()
{
  ++g_asked;
  return true;
}
bool names_none()
{
  ++g_asked;
  return false;
}

}

TEST(AtkTree, TheBusIsServedOnlyWhereTheDisplayNamesOne)
{
  using access::atk::bus_presence;
  using access::atk::BusPresence;
  struct Case {
    char const* no_at_bridge;
    bool named;
    BusPresence presence;
    int asked;
  };
  Case const cases[] = {
    { nullptr, true, BusPresence::Present, 1 },
    { "", true, BusPresence::Present, 1 },
    { "1", true, BusPresence::Absent, 0 },
    { nullptr, false, BusPresence::Absent, 1 },
    { "0", false, BusPresence::Absent, 0 },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.no_at_bridge ? c.no_at_bridge : "(unset)") + (c.named ? ", named" : ", not named"));
    g_asked = 0;
    EXPECT_EQ(bus_presence(c.no_at_bridge, c.named ? names_a_bus : names_none), c.presence);
    EXPECT_EQ(g_asked, c.asked);
  }
}

}
