// SPDX-License-Identifier: MIT
#include "tests/support/program/program_session.h"

#include "shell/tavrine.h"

// The program's main, compiled under this name for the tests
// (shell/CMakeLists.txt).
int TavrineMain(int argc, char* argv[]);

namespace tav::testing {

namespace {

// The program's state as a fresh process has it, before each session.
void reset_program_state()
{
  hwndFrame = NULLHANDLE;
  hwndClient = NULLHANDLE;
  fDialogOpen = 0;
  lCharWidth = 0;
}

[[maybe_unused]] bool const g_installed = [] {
  on_each_session(reset_program_state);
  return true;
}();

}

int run_program(HeadlessSession& session)
{
  session.start_system();
  char name[] = "tavrine";
  char* argv[] = { name, nullptr };
  return TavrineMain(1, argv);
}

int run_program(PixelSession& session)
{
  return run_program(session.session());
}

std::string text_records(std::initializer_list<std::string_view> lines)
{
  std::string all;
  for (auto line : lines) {
    std::string record(line.substr(0, 75));
    record.resize(75, ' ');
    all += record;
    all += "\r\n";
  }
  return all;
}

}
