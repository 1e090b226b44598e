// SPDX-License-Identifier: MIT
// What the program's link does before main: it makes sure the three
// standard descriptors are open, answers the command line, and names the
// desktop entry the program is installed under. The
// application's main takes no arguments and reads items.txt in its working
// folder; --help and --version are answered, and anything else refused,
// here, before any terminal or display is needed. Without arguments nothing
// happens. glibc calls the functions of an executable's .init_array with
// (argc, argv, envp), after the shared libraries' constructors and before
// main; this one runs first of the program's own (priority 101).
//
// Linked into the programs only (shell/CMakeLists.txt), never into the
// tests, whose own options it would refuse.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display/program_identity.h"

#if !defined(TAV_VERSION) || !defined(TAV_APP_ID)
#error "TAV_VERSION and TAV_APP_ID name the project's version and its application id (top CMakeLists.txt)"
#endif

namespace {

// A closed 0, 1 or 2 would be taken by the next descriptor the program
// opens (the X connection, a font's file), and whatever is written on
// standard error would then go into it. Each one closed is opened on
// /dev/null, in order, so that each lands on its own number.
void open_standard_descriptors()
{
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    int const opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == -1)
      ::_exit(127); // not even /dev/null: there is nowhere to say so
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void print_usage(std::FILE* to, std::string_view program)
{
  std::fprintf(to, "Usage: %.*s [--help | --version]\n", static_cast<int>(program.size()), program.data());
}

[[noreturn]] void answer_help(std::string_view program)
{
  print_usage(stdout, program);
  std::fputs("Shows the news headlines of the file items.txt in the working folder,\n"
             "the newest first, with SELL picked out. F5 opens the list, Enter shows\n"
             "the index of the headline chosen, F3 ends the program.\n"
             "\n"
             "  --help     show this help and end\n"
             "  --version  show the version and end\n",
      stdout);
  std::fprintf(stdout, "\nMore in %.*s(1).\n", static_cast<int>(program.size()), program.data());
  std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

[[noreturn]] void answer_version(std::string_view program)
{
  std::fprintf(stdout, "%.*s %s\n", static_cast<int>(program.size()), program.data(), TAV_VERSION);
  std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

[[noreturn]] void refuse(std::string_view program, std::string_view why, char const* argument)
{
  std::string line { why };
  line += " \"";
  line += argument;
  line += '"';
  tav::display::say(line);
  print_usage(stderr, program);
  std::exit(2);
}

// Every argument is looked at before any is answered: one that is not
// known refuses the whole line, as peers do. "--" ends the options, and
// the program takes no file after it either.
void answer_command_line(int argc, char** argv)
{
  if (argc < 2 || !argv)
    return;
  std::string_view const program = tav::display::program_name();
  bool help = false, version = false, options = true;
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view const argument = argv[i];
    if (options && argument == "--")
      options = false;
    else if (options && argument == "--help")
      help = true;
    else if (options && argument == "--version")
      version = true;
    else if (options && argument.size() > 1 && argument.starts_with('-'))
      refuse(program, "unknown option", argv[i]);
    else
      refuse(program, "takes no file (it reads items.txt in the working folder), not", argv[i]);
  }
  if (help)
    answer_help(program);
  if (version)
    answer_version(program);
}

__attribute__((constructor(101))) void start_up(int argc, char** argv, char**)
{
  open_standard_descriptors();
  answer_command_line(argc, argv);
  tav::display::set_desktop_id(TAV_APP_ID);
}

}
