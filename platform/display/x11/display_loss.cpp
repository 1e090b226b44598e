// SPDX-License-Identifier: MIT
#include "platform/display/x11/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "platform/display/program_identity.h"

namespace tav::display::x11 {

namespace {

// Ends the process at once with one line on standard error: written
// straight to the descriptor, as nothing else may be in a state to help.
[[noreturn]] void end_saying(std::string_view line, int status)
{
  say(line);
  ::_exit(status);
}

// Nothing can carry on without the memory.
[[noreturn]] void end_as_memory_ran_out()
{
  end_saying("not enough memory", 1);
}

int on_lost(Display*)
{
  // The connection also breaks when X's library cannot get the memory for
  // a request or a reply: that is the machine's memory running out, not
  // the display going away.
  if (errno == ENOMEM)
    end_as_memory_ran_out();
  end_as_the_display_went_away();
}

}

void end_as_the_display_went_away()
{
  end_saying("the display went away", 0);
}

void end_in_one_line_when_memory_runs_out()
{
  static std::terminate_handler const runtime_s = std::get_terminate();
  std::set_terminate([] {
    try {
      if (std::exception_ptr const current = std::current_exception())
        std::rethrow_exception(current);
    } catch (std::bad_alloc const&) {
      end_as_memory_ran_out();
    } catch (...) {
    }
    // Anything else is the runtime's to report, as it would be without us.
    runtime_s();
  });
}

void end_quietly_when_the_display_is_lost()
{
  XSetIOErrorHandler(on_lost);
}

}
