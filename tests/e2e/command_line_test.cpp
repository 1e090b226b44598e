// SPDX-License-Identifier: MIT
// Both programs' command lines: --help and --version answered, anything
// else refused with the usage line and status 2, all before a terminal or
// a display is needed; and the standard descriptors opened on /dev/null
// where the program was started with them closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_session.h"

namespace tav::e2e {
namespace {

struct Ran {
  int status { -1 };
  std::string out, err;
};

// Runs argv with no terminal and an empty environment (no TERM, no
// DISPLAY), standard input on /dev/null, and collects what it writes.
Ran run(std::vector<std::string> const& argv)
{
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    return {};
  pid_t const pid = ::fork();
  if (pid == 0) {
    int const null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::setsid(); // no controlling terminal either
    std::vector<char*> args;
    for (auto const& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char* no_environment[] = { nullptr };
    ::execve(args[0], args.data(), no_environment);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Ran r;
  std::array<pollfd, 2> fds { { { out[0], POLLIN, 0 }, { err[0], POLLIN, 0 } } };
  std::string* into[] = { &r.out, &r.err };
  int open_pipes = 2;
  while (open_pipes > 0 && ::poll(fds.data(), fds.size(), 10'000) > 0) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !fds[i].revents)
        continue;
      char buf[4096];
      ssize_t const n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST(CommandLine, AnsweredOrRefusedBeforeAnyTerminalOrDisplay)
{
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts, err; // err: exactly, where the status is 2 after the usage line
  };
  for (std::string const binary : { TAVRINE_BINARY, TAVRINE_GUI_BINARY }) {
    std::string const name = std::filesystem::path(binary).filename();
    std::string const usage = "Usage: " + name + " [--help | --version]\n";
    Case const cases[] = {
      { { "--help" }, 0, usage, "" },
      { { "--version" }, 0, name + " " TAVRINE_VERSION "\n", "" },
      { { "--version", "--help" }, 0, usage, "" },
      { { "--bogus" }, 2, "", name + ": unknown option \"--bogus\"\n" + usage },
      { { "--help", "-x" }, 2, "", name + ": unknown option \"-x\"\n" + usage },
      { { "-" }, 2, "", name + ": takes no file (it reads items.txt in the working folder), not \"-\"\n" + usage },
      { { "--", "--help" }, 2, "",
          name + ": takes no file (it reads items.txt in the working folder), not \"--help\"\n" + usage },
      { { "notes.txt" }, 2, "",
          name + ": takes no file (it reads items.txt in the working folder), not \"notes.txt\"\n" + usage },
      // An argument's bytes never reach the terminal as control sequences.
      { { "--\x1b]2;owned\x07\x9b" }, 2, "", name + ": unknown option \"--\\x1b]2;owned\\x07\\x9b\"\n" + usage },
    };
    for (Case const& c : cases) {
      std::vector<std::string> argv { binary };
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      Ran const r = run(argv);
      std::string const what = name + " " + (c.args.empty() ? "" : c.args[0]);
      EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
      EXPECT_TRUE(r.out.starts_with(c.out_starts)) << what << "\n" << r.out;
      if (c.status == 2) {
        EXPECT_EQ(r.out, "") << what;
      }
      EXPECT_EQ(r.err, c.err) << what;
    }
    // The help names the manual page, and every line of it fits a terminal.
    Ran const help = run({ binary, "--help" });
    EXPECT_NE(help.out.find(name + "(1)"), std::string::npos) << help.out;
    for (std::size_t at = 0, end; (end = help.out.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_LE(end - at, 79u) << help.out.substr(at, end - at);
  }
}

// The launcher beside the window program answers the same way, and says
// in one line when the folder it is to start in cannot be entered.
TEST(CommandLine, TheLauncherAnswersAndRefusesAlike)
{
  std::string const open = (std::filesystem::path(TAVRINE_GUI_BINARY).parent_path() / "tavrine-open").string();
  std::string const usage = "Usage: tavrine-open [FILE | FOLDER]\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts, err;
  };
  Case const cases[] = {
    { { "--help" }, 0, usage, "" },
    { { "--version" }, 0, "tavrine-gui " TAVRINE_VERSION "\n", "" },
    { { "-x" }, 2, "", "tavrine-open: unknown option \"-x\"\n" + usage },
    { { "a", "b" }, 2, "", usage },
    { { "/no/such\x1b[2J/items.txt" }, 1, "", "tavrine-open: cannot enter the folder \"/no/such?[2J\"\n" },
  };
  for (Case const& c : cases) {
    std::vector<std::string> argv { "/bin/sh", open };
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Ran const r = run(argv);
    EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
    EXPECT_TRUE(r.out.starts_with(c.out_starts)) << c.args[0] << "\n" << r.out;
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

TEST(CommandLine, WithoutArgumentsTheProgramRunsAsBefore)
{
  // No terminal: the terminal program says so, as it always has.
  Ran const r = run({ TAVRINE_BINARY });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tavrine: standard input is not a terminal\n");
}

// Started with standard error closed, the program finds it open on
// /dev/null: the next descriptor it opens (the terminal's signal pipe, a
// font, the X connection) does not become standard error, so nothing the
// libraries write on it lands in the wrong place.
TEST(CommandLine, ClosedStandardDescriptorsAreOpenedOnDevNull)
{
  ProgramSession session(example_items(), [](Options& options) {
    options.argv = { "/bin/sh", "-c", "exec \"$0\" 2>&-", TAVRINE_BINARY };
  });
  ASSERT_TRUE(session.wait_main_window()) << session.term().screen_dump();
  std::string const fd = "/proc/" + std::to_string(session.term().pid()) + "/fd/";
  EXPECT_EQ(std::filesystem::read_symlink(fd + "2"), "/dev/null");
  // The program still works: its dialog opens and shows the headlines.
  EXPECT_TRUE(session.open_dialog()) << session.term().screen_dump();
}

}
}
