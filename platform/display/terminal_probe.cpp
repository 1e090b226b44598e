#include "platform/display/terminal_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace tav::display {

std::string terminal_refusal()
{
  if (!isatty(STDIN_FILENO))
    return "standard input is not a terminal";
  if (!isatty(STDOUT_FILENO))
    return "standard output is not a terminal";
  char const* const term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return "TERM is not set";
  std::string const name = term;

  // With a status to fill in, setupterm reports instead of printing and
  // exiting, which is what the initialisation of a full screen would do.
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    if (status == -1)
      return "no terminfo database was found";
    return "the terminal type '" + name + "' is not known to terminfo";
  }
  char const* const cup = tigetstr("cup");
  bool const addressable = cup != nullptr && cup != reinterpret_cast<char const*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    return "the terminal type '" + name + "' cannot move the cursor";
  return {};
}

}
