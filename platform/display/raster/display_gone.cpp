// SPDX-License-Identifier: MIT
#include "platform/display/raster/display_gone.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "platform/display/program_identity.h"

namespace tav::display::raster {

namespace {

// Ends the process at once with one line on standard error: written
// straight to the descriptor, as nothing else may be in a state to help.
[[noreturn]] void end_saying(std::string_view line, int status)
{
  say(line);
  ::_exit(status);
}

}

void end_as_the_display_went_away(std::string_view detail)
{
  constexpr std::string_view gone = "the display went away";
  if (detail.empty())
    end_saying(gone, 0);
  // Made in a fixed buffer: nothing is allocated on the way out.
  char line[k_message_limit];
  std::size_t n = 0;
  auto const put = [&](std::string_view s) {
    std::size_t const k = std::min(s.size(), sizeof line - n);
    std::memcpy(line + n, s.data(), k);
    n += k;
  };
  put(gone);
  put(" (");
  put(detail);
  put(")");
  end_saying({ line, n }, 0);
}

void end_as_memory_ran_out()
{
  end_saying("not enough memory", 1);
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

}
