// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e_gui/access_bus.h"
#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

using namespace std::chrono_literals;

std::string read_file(std::string const& path)
{
  std::ifstream in { path };
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Which of the accessibility module's libraries (the module, and the GLib,
// GObject and ATK it links) the process maps.
std::vector<std::string> module_libraries_mapped(pid_t pid)
{
  std::string const maps = read_file("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> found;
  for (char const* name : { "libtavrine-access", "libglib-2.0", "libgobject-2.0", "libatk-1.0" })
    if (maps.find(name) != std::string::npos)
      found.push_back(name);
  return found;
}

// The process's children, as the kernel lists them for its main thread.
std::string children_of(pid_t pid)
{
  std::string const p = std::to_string(pid);
  return read_file("/proc/" + p + "/task/" + p + "/children");
}

}

// A screen reader's walk through the program over the accessibility bus:
// the tree's roles, names, states and focus events after F5, Down, Enter,
// Tab and Escape, the exit box's Tab, and a menu item's action (the
// script says each step). Then the program, with the bus up and a dialog
// open, sleeps: no CPU tick and no wake-up in three seconds.
TEST(AccessBus, AScreenReaderWalksTheTreeAsKeysAreTyped)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  Xvfb x;
  AccessBus bus { x };
  GuiProgram program { x, test_files::three_headlines(), { bus.session_variable() } };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();

  e2e::ExitStatus status;
  std::string const walked
      = walk_the_tree(bus, { "/usr/bin/python3", TAVRINE_ACCESS_WALK, "Newest headline, shown on top" }, {}, status);
  EXPECT_EQ(status, (e2e::ExitStatus { true, 0, 0 })) << walked;
  EXPECT_NE(walked.find("PASS"), std::string::npos) << walked;
  ASSERT_TRUE(program.process().running()) << program.stderr_text();
  pid_t const pid = program.process().pid();
  EXPECT_TRUE(maps_the_bridge(pid));

  // The walk's client has gone from the bus; what the bridge hears of that
  // is served, and then nothing more comes.
  EXPECT_TRUE(stays_asleep(pid, 3s));

  EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
  EXPECT_EQ(program.stderr_text(), "");
}

// The bridge is loaded only where an assistive technology's bus is found
// (on the session bus or named on the display), and never without one: no
// library, no child process (no bus launched), whatever session bus the
// environment names or does not.
TEST(AccessBus, TheBridgeIsLoadedOnlyWhereABusIsFound)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  // "SESSION" in the environment stands for the test's session bus.
  struct Case {
    char const* name;
    bool bus;
    std::vector<std::string> environment;
    bool loaded;
  };
  Case const cases[] = {
    { "no bus, no session bus named", false, { "DBUS_SESSION_BUS_ADDRESS=" }, false },
    { "no bus, a session bus that is not there", false,
        { "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrine-bus" }, false },
    { "a bus", true, { "SESSION" }, true },
    { "a bus, and no session bus named", true, { "DBUS_SESSION_BUS_ADDRESS=" }, true },
    { "a bus, and NO_AT_BRIDGE", true, { "SESSION", "NO_AT_BRIDGE=1" }, false },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Xvfb x;
    std::unique_ptr<AccessBus> bus;
    if (c.bus)
      bus = std::make_unique<AccessBus>(x);
    std::vector<std::string> environment = c.environment;
    for (auto& e : environment)
      if (e == "SESSION")
        e = bus->session_variable();
    GuiProgram program { x, test_files::three_headlines(), environment };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    pid_t const pid = program.process().pid();
    if (c.loaded) {
      eventually([&] { return maps_the_bridge(pid); }, kDeadline, 20ms);
    }
    ASSERT_TRUE(settles(pid, 300ms));
    EXPECT_EQ(maps_the_bridge(pid), c.loaded);
    EXPECT_EQ(children_of(pid), "");
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), "");
  }
}

// Without a bus the program loads nothing of the accessibility module, at
// start, at the first sleep or later: not the module, and none of the
// GLib, GObject and ATK that it links.
TEST(AccessBus, WithoutABusNothingOfTheModuleIsLoaded)
{
  Xvfb x;
  GuiProgram program { x, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
  pid_t const pid = program.process().pid();
  EXPECT_EQ(module_libraries_mapped(pid), std::vector<std::string> {});
  key(x, "F5");
  ASSERT_TRUE(wait_for_screen(x, shows("Newest headline, shown on top", courier_font())).held);
  key(x, "Down Down Escape");
  ASSERT_TRUE(wait_for_screen(x, hides("Newest headline, shown on top", courier_font())).held);
  ASSERT_TRUE(settles(pid, 300ms));
  EXPECT_EQ(module_libraries_mapped(pid), std::vector<std::string> {});
  EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
  EXPECT_EQ(program.stderr_text(), "");
}

// A program whose module is not where it looks (a copy of the program alone
// in a directory of its own) says so in one line where there is a bus, and
// goes on without it: its window, its dialog and its end are as ever.
TEST(AccessBus, WithoutItsModuleTheProgramSaysSoAndGoesOn)
{
  if (auto missing = missing_for_access_bus())
    GTEST_SKIP() << "no " << *missing << " on this machine";
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tavrine-alone-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path const alone = fs::path { pattern } / "tavrine-gui";
  fs::copy_file(TAVRINE_GUI_BINARY, alone);
  {
    Xvfb x;
    AccessBus bus { x };
    // The launcher runs the copy; the program's own path, which the
    // launcher is given after it, is left unused.
    GuiProgram program { x, test_files::three_headlines(), { bus.session_variable() },
      { "/bin/sh", "-c", "exec \"$0\"", alone.string() } };
    ASSERT_TRUE(wait_for_screen(x, first_frame).held) << program.stderr_text();
    std::string const said
        = "tavrine-gui: no accessibility: libtavrine-access.so is neither beside the program nor in " + pattern + "/";
    eventually([&] { return program.stderr_text().find('\n') != std::string::npos; }, kDeadline, 20ms);
    std::string const line = program.stderr_text();
    EXPECT_EQ(line.rfind(said, 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    key(x, "F5");
    EXPECT_TRUE(wait_for_screen(x, shows("Newest headline, shown on top", courier_font())).held);
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Newest headline, shown on top", courier_font())).held);
    EXPECT_EQ(module_libraries_mapped(program.process().pid()), std::vector<std::string> {});
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << program.stderr_text();
    EXPECT_EQ(program.stderr_text(), line);
  }
  fs::remove_all(pattern);
}

}
