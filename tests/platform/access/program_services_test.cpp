// SPDX-License-Identifier: MIT
// The table between the program and the accessibility module: what each
// side takes of the other, and how long what the module hands the window
// system lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/access/atk/host.h"
#include "platform/access/atk/program_services.h"
#include "platform/display/wait_sources.h"
#include "tests/support/headless_session.h"

namespace tav::testing {

namespace {

using access::atk::AccessServices;
using access::atk::program_services;

// A state or source of the module's, as the module hands it over: the
// table's functions call back with its address.
struct Part {
  std::vector<std::string>* log;
  std::string name;
  Part* source_to_remove { nullptr }; // taken out of the wait when it ends
};

void prepare(void* part, std::vector<pollfd>&, int& timeout_ms) noexcept
{
  auto* p = static_cast<Part*>(part);
  p->log->push_back("prepare " + p->name);
  timeout_ms = 0;
}

bool dispatch(void* part, pollfd const*, std::size_t) noexcept
{
  auto* p = static_cast<Part*>(part);
  p->log->push_back("dispatch " + p->name);
  return true;
}

void end(void* part) noexcept
{
  auto* p = static_cast<Part*>(part);
  p->log->push_back("end " + p->name + (program_services().system_running() ? " while running" : ""));
  if (p->source_to_remove)
    program_services().remove_wait_source(p->source_to_remove);
}

}

// The module's states end at WinTerminate, the last handed over first,
// while the system is no longer running; a source it added is served from
// the wait until it is taken out, and none outlives the system.
TEST(ProgramServices, TheModulesStatesEndAtWinTerminateLastFirst)
{
  AccessServices const& services = program_services();
  std::vector<std::string> log;
  Part source { &log, "source" };
  Part first { &log, "first" };
  Part second { &log, "second", &source };
  EXPECT_FALSE(services.system_running());
  EXPECT_FALSE(services.end_at_terminate(end, &first));

  HeadlessSession session;
  HAB const hab = session.start();
  ASSERT_TRUE(services.system_running());
  std::size_t const sources_before = display::wait_sources().size();
  ASSERT_TRUE(services.add_wait_source(&source, prepare, dispatch));
  EXPECT_EQ(display::wait_sources().size(), sources_before + 1);
  std::vector<pollfd> fds;
  EXPECT_TRUE(display::poll_with_sources(fds, -1));
  ASSERT_TRUE(services.end_at_terminate(end, &first));
  ASSERT_TRUE(services.end_at_terminate(end, &second));
  EXPECT_EQ(log, (std::vector<std::string> { "prepare source", "dispatch source" }));

  log.clear();
  EXPECT_TRUE(WinTerminate(hab));
  EXPECT_EQ(log, (std::vector<std::string> { "end second", "end first" }));
  EXPECT_EQ(display::wait_sources().size(), sources_before);
  EXPECT_FALSE(services.system_running());
}

// A source the module does not take out itself leaves the wait with the
// window system.
TEST(ProgramServices, NoSourceOfTheModulesOutlivesTheSystem)
{
  AccessServices const& services = program_services();
  std::vector<std::string> log;
  Part source { &log, "source" };
  std::size_t sources_before = 0;
  {
    HeadlessSession session;
    HAB const hab = session.start();
    sources_before = display::wait_sources().size();
    ASSERT_TRUE(services.add_wait_source(&source, prepare, dispatch));
    EXPECT_TRUE(WinTerminate(hab));
  }
  EXPECT_EQ(display::wait_sources().size(), sources_before);
}

// The module takes only the table it was built for: one of another size or
// version is refused, and the table it has stays.
TEST(ProgramServices, TheModuleTakesOnlyTheTableItWasBuiltFor)
{
  ASSERT_TRUE(access::atk::host::attach(&program_services()));
  AccessServices smaller = program_services();
  smaller.size -= 8;
  AccessServices later = program_services();
  later.version += 1;
  AccessServices const* const refused[] = { &smaller, &later, nullptr };
  for (AccessServices const* table : refused)
    EXPECT_FALSE(access::atk::host::attach(table));
  HeadlessSession session;
  HAB const hab = session.start();
  EXPECT_TRUE(access::atk::host::system_running());
  EXPECT_TRUE(WinTerminate(hab));
  EXPECT_FALSE(access::atk::host::system_running());
}

}
