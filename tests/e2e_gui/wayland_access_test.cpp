// SPDX-License-Identifier: MIT
// The window program's accessibility as a native Wayland client, in a
// headless sway of the test's own without Xwayland: there is no root window
// to name the bus on, so the program finds it through AT_SPI_BUS_ADDRESS or
// the session bus's org.a11y.Bus, and a screen reader's walk of the tree
// (access_walk.py) hears the keys that the seat's keyboard types, sees the
// same windows, names, states and focus as on X, and the extents from each
// window's own corner. With the bus up the program sleeps when idle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/e2e_gui/access_bus.h"
#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/sway_session.h"

namespace tav::e2e_gui {

namespace {

using namespace std::chrono_literals;

// Why the tests cannot run here, or empty when they can.
std::string why_not()
{
  if (std::string const why = why_no_native_wayland(TAV_WAYLAND_PRESENTER); !why.empty())
    return why;
  if (std::string(TAV_WLINPUT).empty())
    return "the session's keyboard was not built";
  if (auto missing = missing_for_access_bus())
    return "no " + *missing + " on this machine";
  return {};
}

#define TAV_WAYLAND_ACCESS_OR_SKIP()                                                                                   \
  if (std::string const why = why_not(); !why.empty())                                                                 \
  GTEST_SKIP() << why

}

// A screen reader's walk through the program on a Wayland desktop, found
// through the session bus alone: the keys it hears (one it takes never
// reaches the program), the tree's roles, names, states and focus events
// after F5, Down, Enter, Tab and Escape, the exit box's Tab, the extents
// from the window's corner, and a menu item's action. Then the program, its
// dialog open and the bus up, sleeps: no CPU tick and no wake-up in three
// seconds.
TEST(WaylandAccess, AScreenReaderWalksTheTreeAsTheSeatsKeysAreTyped)
{
  TAV_WAYLAND_ACCESS_OR_SKIP();
  SwaySession session { 1024, 768, SwaySession::X::none };
  AccessBus bus { session };
  GuiProgram program { session, test_files::three_headlines(), { bus.session_variable() } };
  ASSERT_TRUE(wait_for_output(session, first_frame).held) << program.stderr_text();

  e2e::ExitStatus status;
  std::string const walked = walk_the_tree(
      bus, { "/usr/bin/python3", TAVRINE_ACCESS_WALK, "Newest headline, shown on top", "wayland" },
      [&](std::string const& keys) { session.key(keys); }, status);
  EXPECT_EQ(status, (e2e::ExitStatus { true, 0, 0 })) << walked;
  EXPECT_NE(walked.find("PASS"), std::string::npos) << walked;
  ASSERT_TRUE(program.process().running()) << program.stderr_text();
  pid_t const pid = program.process().pid();
  EXPECT_TRUE(maps_the_bridge(pid));

  EXPECT_TRUE(stays_asleep(pid, 3s));

  // The walk left the dialog open; Escape closes it before F3.
  session.key("Escape");
  ASSERT_TRUE(wait_for_output(session, hides("Newest headline, shown on top", courier_font())).held);
  EXPECT_TRUE(ends_by_f3_and_ok(session, program)) << program.stderr_text();
  EXPECT_EQ(program.stderr_text(), "");
}

// Without a root window the bus is found where at-spi2 names it besides:
// AT_SPI_BUS_ADDRESS, or the session bus's org.a11y.Bus (also when its
// launcher comes after the program, as a screen reader turned on later
// starts it). The presenter's own answer, which names none, is no fault:
// nothing is said. With no bus anywhere nothing is loaded.
TEST(WaylandAccess, TheBusIsFoundWithoutARootWindow)
{
  TAV_WAYLAND_ACCESS_OR_SKIP();
  enum class Named : std::uint8_t { SessionBus, Variable, LauncherLater, Nowhere };
  struct Case {
    char const* name;
    Named named;
    bool loaded;
  };
  Case const cases[] = {
    { "the session bus's org.a11y.Bus", Named::SessionBus, true },
    { "AT_SPI_BUS_ADDRESS, and no session bus", Named::Variable, true },
    { "org.a11y.Bus once its launcher starts later", Named::LauncherLater, true },
    { "no bus named, and no session bus", Named::Nowhere, false },
  };
  SwaySession session { 1024, 768, SwaySession::X::none };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    AccessBus bus { session, c.named == Named::LauncherLater ? AccessBus::Launcher::Later : AccessBus::Launcher::Now };
    std::vector<std::string> environment;
    switch (c.named) {
    case Named::SessionBus:
    case Named::LauncherLater:
      environment = { bus.session_variable() };
      break;
    case Named::Variable:
      environment = { "AT_SPI_BUS_ADDRESS=" + bus.address(), "DBUS_SESSION_BUS_ADDRESS=" };
      ASSERT_NE(environment[0], "AT_SPI_BUS_ADDRESS=");
      break;
    case Named::Nowhere:
      environment = { "DBUS_SESSION_BUS_ADDRESS=" };
      break;
    }
    GuiProgram program { session, test_files::three_headlines(), environment };
    ASSERT_TRUE(wait_for_output(session, first_frame).held) << program.stderr_text();
    pid_t const pid = program.process().pid();
    if (c.named == Named::LauncherLater) {
      ASSERT_TRUE(settles(pid, 300ms));
      EXPECT_FALSE(maps_the_bridge(pid)) << "the bridge is loaded before there is a bus";
      bus.start_launcher();
    }
    if (c.loaded) {
      EXPECT_TRUE(comes_to_map_the_bridge(pid));
    }
    ASSERT_TRUE(settles(pid, 300ms));
    EXPECT_EQ(maps_the_bridge(pid), c.loaded);
    EXPECT_TRUE(ends_by_f3_and_ok(session, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), "");
  }
}

}
