// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminal_probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display/codepage/shown_bytes.h"
#include "platform/display/open_files.h"

namespace tav::display::terminal {

namespace {

// A terminal type names a file of the terminfo database, and no file name
// is longer than this.
constexpr size_t k_longest_term = 255;

}

void use_real_size()
{
  // The terminal's own size, asked with an ioctl, decides; LINES and COLUMNS
  // from the environment are not used, since curses would allocate its
  // screens for whatever they say.
  use_env(FALSE);
  use_tioctl(TRUE);
}

std::string terminal_refusal()
{
  if (!isatty(STDIN_FILENO))
    return "standard input is not a terminal";
  if (!isatty(STDOUT_FILENO))
    return "standard output is not a terminal";
  char const* const term = std::getenv("TERM");
  if (term == nullptr)
    return "TERM is not set";
  if (*term == '\0')
    return "TERM is empty";
  std::string_view const name = term;
  if (name.size() > k_longest_term)
    return "TERM is " + std::to_string(name.size()) + " bytes long, longer than any terminal type name can be";
  std::string const shown = codepage::shown_escaped(name);

  use_real_size();
  // With a status to fill in, setupterm reports instead of printing and
  // exiting, which is what the initialisation of a full screen would do.
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    // Reading the database needs a descriptor; without one every type
    // looks unknown.
    if (descriptors_short())
      return "the terminfo database cannot be read: too many open files";
    if (status == -1)
      return "no terminfo database was found";
    return "the terminal type '" + shown + "' is not known to terminfo";
  }
  char const* const cup = tigetstr("cup");
  bool const addressable = cup != nullptr && cup != reinterpret_cast<char const*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    return "the terminal type '" + shown + "' cannot move the cursor";
  return {};
}

}
